// The model-view and projection matrices with the stack of saved model-view matrices, in row-vector
// form: a point p maps to p × M and the translation sits in the fourth row.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

// A 4 × 4 float matrix, row-major: m[row * 4 + column].
struct Matrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix Identity() { return {}; }
    static Matrix FromRows(const std::array<float, 16>& values) { return {values}; }

    float& at(int row, int column) { return m[row * 4 + column]; }
    float at(int row, int column) const { return m[row * 4 + column]; }

    // a × b: with row vectors, a acts first.
    friend Matrix operator*(const Matrix& a, const Matrix& b);
    // (x, y, z, 1) × M, the first three components.
    Vector3 TransformPoint(const Vector3& p) const;

    bool operator==(const Matrix&) const = default;
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Matrix& matrix);

class MatrixStack {
public:
    Matrix ModelView;
    Matrix Projection;

    // Resets the projection when `projection` is true, else the model-view.
    void LoadIdentity(bool projection);
    // Saves a copy of ModelView.
    void Push();
    // Restores ModelView from the last saved copy; an empty stack changes nothing.
    void Pop();
    int SavedCount() const { return static_cast<int>(saved.size()); }

    // Each transform below acts first on drawn geometry: ModelView = T × ModelView.
    // Rotation about z when ax and ay are 0 (az < 0 turns the other way), else about the normalised axis.
    void RotateDegrees(float degrees, float ax, float ay, float az);
    // Slants the vertical axis by xDegrees and the horizontal axis by yDegrees.
    void Skew(float xDegrees, float yDegrees);
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);

private:
    std::vector<Matrix> saved;
};

}  // namespace corvx
