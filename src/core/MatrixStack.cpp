// Matrix composition and the transforms of the drawing state.
#include "core/MatrixStack.h"

#include <cmath>
#include <ostream>

namespace corvx {

namespace {

float DegreesToRadians(float degrees) {
    return degrees * 3.1415927f / 180.0f;
}

}  // namespace

// The result is built in a fresh matrix, so an operand may also be the target, as in ModelView = t
// * ModelView. The new matrix starts as the identity, but the loops overwrite all sixteen cells.
Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
            product.at(row, column) = sum;
        }
    }
    return product;
}

// The fourth column is ignored and nothing is divided by w, so this suits affine matrices, not a
// perspective projection. With an identity matrix moved by Translate(5, 0, 0), the point (1, 2, 0)
// maps to (6, 2, 0).
Vector3 Matrix::TransformPoint(const Vector3& p) const {
    return {p.X * at(0, 0) + p.Y * at(1, 0) + p.Z * at(2, 0) + at(3, 0),
            p.X * at(0, 1) + p.Y * at(1, 1) + p.Z * at(2, 1) + at(3, 1),
            p.X * at(0, 2) + p.Y * at(1, 2) + p.Z * at(2, 2) + at(3, 2)};
}

std::string Matrix::ToString() const {
    std::string text = "[";
    for (int row = 0; row < 4; ++row) {
        if (row > 0) text += "; ";
        for (int column = 0; column < 4; ++column) {
            if (column > 0) text += ' ';
            text += FormatFloat(at(row, column));
        }
    }
    return text + "]";
}

std::ostream& operator<<(std::ostream& os, const Matrix& matrix) {
    return os << matrix.ToString();
}

// The stack of saved matrices is left as it is, so a later Pop still brings back what was pushed
// before.
void MatrixStack::LoadIdentity(bool projection) {
    (projection ? Projection : ModelView) = Matrix::Identity();
}

void MatrixStack::Push() {
    saved.push_back(ModelView);
}

void MatrixStack::Pop() {
    if (saved.empty()) return;
    ModelView = saved.back();
    saved.pop_back();
}

// From the identity, a positive turn about +z takes (1, 0) toward (0, 1): 90 degrees gives c = 0
// and s = 1, and the first row becomes (0, 1).
void MatrixStack::RotateDegrees(float degrees, float ax, float ay, float az) {
    Matrix t;
    // An axis of all zeros lands here too and counts as +z, so it never reaches the division by
    // length below.
    if (ax == 0 && ay == 0) {
        const float turn = az < 0 ? -degrees : degrees;
        float radians = DegreesToRadians(turn);
        float s = std::sin(radians);
        float c = std::cos(radians);
        // A whole number of quarter turns exactly: sin(pi) in floats is not 0, and the few
        // hundred-thousandths of a pixel it tilts a picture by keep it from being drawn as the rectangle it
        // is.
        if (std::fmod(turn, 90.0f) == 0) {
            // The inner fmod brings the angle within one turn, which keeps the cast to int in
            // range. It keeps the sign, so 4 is added before the last remainder: -90 gives -1,
            // then 3, and so a sine of -1; 450 gives 90, then 1.
            const int quarter = ((static_cast<int>(std::fmod(turn, 360.0f)) / 90) % 4 + 4) % 4;
            s = quarter == 1 ? 1.0f : quarter == 3 ? -1.0f : 0.0f;
            c = quarter == 0 ? 1.0f : quarter == 2 ? -1.0f : 0.0f;
        }
        t = Matrix::FromRows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    } else {
        float length = std::sqrt(ax * ax + ay * ay + az * az);
        float x = ax / length, y = ay / length, z = az / length;
        float radians = DegreesToRadians(degrees);
        float s = std::sin(radians);
        float c = std::cos(radians);
        float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
        // Rodrigues' rotation formula, laid out for row vectors. For the axis (0, 0, 1) it reduces
        // to the matrix of the branch above, so both turn the same way.
        t = Matrix::FromRows({xx + c * (1 - xx), xy - c * xy + s * z, xz - c * xz - s * y, 0,  //
                              xy - c * xy - s * z, yy + c * (1 - yy), yz - c * yz + s * x, 0,  //
                              xz - c * xz + s * y, yz - c * yz - s * x, zz + c * (1 - zz), 0,  //
                              0, 0, 0, 1});
    }
    ModelView = t * ModelView;
}

void MatrixStack::Skew(float xDegrees, float yDegrees) {
    double a = DegreesToRadians(xDegrees);
    double b = DegreesToRadians(yDegrees);
    auto f = [](double v) { return static_cast<float>(v); };
    // Each axis is turned by its own angle and keeps its length, unlike a tangent shear. Equal
    // angles give a plain rotation; xDegrees = 30 alone sends (0, 1) to (-0.5, 0.866).
    Matrix t = Matrix::FromRows({f(std::cos(b)), f(std::sin(b)), 0, 0,   //
                                 f(-std::sin(a)), f(std::cos(a)), 0, 0,  //
                                 0, 0, 1, 0,                             //
                                 0, 0, 0, 1});
    ModelView = t * ModelView;
}

void MatrixStack::Translate(float x, float y, float z) {
    for (int column = 0; column < 4; ++column) {
        // This is T × ModelView written out: only the fourth row changes, and the rows it reads
        // from stay untouched, so it can work in place. After Scale(2, 2, 1), Translate(5, 0, 0)
        // moves the offset by 10.
        ModelView.at(3, column) = x * ModelView.at(0, column) + y * ModelView.at(1, column) +
                                  z * ModelView.at(2, column) + ModelView.at(3, column);
    }
}

void MatrixStack::Scale(float x, float y, float z) {
    const float factors[3] = {x, y, z};
    // The fourth row is skipped, so a translation already in the matrix is not scaled. After
    // Translate(10, 0, 0) and Scale(2, 2, 1), the point (1, 0, 0) maps to 12 in x, not 22.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) ModelView.at(row, column) *= factors[row];
    }
}

}  // namespace corvx
