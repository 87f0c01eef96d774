// Synthesiser frequency model.
#include "clock_model.h"

#include <cmath>

namespace tqx::boardsim {

namespace {

constexpr double kReferenceMHz = 20.0;

double lockable(double f)
{
    return std::isfinite(f) && f >= kMinSynthMHz && f <= kMaxSynthMHz ? f : 0.0;
}

} // namespace

int boardKindOf(const std::array<uint8_t, 4>& c)
{
    if (c[0] == 'P')
        return 9;
    if ((c[0] == 'O' || c[0] == 'o') && c[1] == 'O')
        return 3;
    if (c[0] == 'D' && c[1] == 'O')
        return 17;
    if (c[0] == 'U' && c[1] == 'O')
        return 4;
    if (c[0] == 'U' && c[1] == 'P')
        return 5;
    if (c[0] == 'E' && c[1] == 'O')
        return 33;
    if (c[0] == 'E' && c[1] == 'P')
        return 34;
    if (c[0] == 'S' && c[1] == 'O')
        return 2;
    return -1;
}

ClockGroup clockGroupOf(int boardKind)
{
    switch (boardKind) {
    case 9:
    case 17:
        return ClockGroup::kStartAndLock;
    case 2:
    case 4:
    case 5:
    case 33:
    case 34:
        return ClockGroup::kMipi;
    default:
        return ClockGroup::kDirect;
    }
}

double synthesiserMHz(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
{
    if (p1 == 0 || p3 == 0 || p4 == 0)
        return 0.0;
    // Left to right in double precision, as the host computes it.
    return lockable(kReferenceMHz * p0 / p1 * p2 / p3 / p4);
}

double transmitSynthesiserMHz(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3)
{
    if (t1 == 0 || t3 == 0)
        return 0.0;
    return lockable(kReferenceMHz * t0 / t1 * t2 / t3);
}

double directSynthesiserMHz(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
{
    // Provisional until the documented clock model says otherwise: as the other groups, with
    // P3 = 0 standing for an undivided stage.
    return synthesiserMHz(p0, p1, p2, p3 == 0 ? 1 : p3, p4);
}

} // namespace tqx::boardsim
