// The ribbon trace styles: each chooses its particles, its head glow and its colour gradient.
#pragma once

#include "visual/traces/RibbonFingerTrace.h"

namespace corvx {

// A plain white ribbon.
class ClassicFingerTrace : public RibbonFingerTrace {
public:
    ClassicFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class StarFingerTrace : public RibbonFingerTrace {
public:
    StarFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

// Fades in from a transparent tail.
class WinterFingerTrace : public RibbonFingerTrace {
public:
    WinterFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

// Fades in from a transparent tail; two emitters of the same sparks, one additive, one alpha-blended.
class RedFingerTrace : public RibbonFingerTrace {
public:
    RedFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class EasterFingerTrace : public RibbonFingerTrace {
public:
    EasterFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class MimboBirthdayFingerTrace : public RibbonFingerTrace {
public:
    MimboBirthdayFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class BackToSchoolFingerTrace : public RibbonFingerTrace {
public:
    BackToSchoolFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class AlphabetFingerTrace : public RibbonFingerTrace {
public:
    AlphabetFingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

class Easter2016FingerTrace : public RibbonFingerTrace {
public:
    Easter2016FingerTrace();
    RGBAColor GetRibbonColor(float t) const override;
};

}  // namespace corvx
