#include "evaluation/NormalDistribution.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kaven {

namespace {

const double kLogSqrtTwoPi = 0.5 * std::log(2 * std::numbers::pi);

// Below this x, Phi(x) and phi(x) go through the continued fraction of the
// tail ratio instead of erfc, which would soon underflow.
constexpr double kFarTail = -30;

// The tail ratio R(t) = Phi(-t) / phi(t) for t >= 30 from its continued
// fraction 1 / (t + 1 / (t + 2 / (t + 3 / (t + ...)))), which converges
// quickly there: 60 terms are far more than enough.
double TailRatio(double t) {
    double denominator = t;
    for (int k = 60; k >= 1; --k) {
        denominator = t + k / denominator;
    }
    return 1 / denominator;
}

double Density(double x) {
    return std::exp(-0.5 * x * x - kLogSqrtTwoPi);
}

// A first guess of the quantile to about 1e-9 relative: a rational
// approximation in three regions (central, and the two tails in sqrt(-2 ln p)).
double RationalQuantile(double p) {
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                   -2.759285104469687e+02, 1.383577518672690e+02,
                                   -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                   -1.556989798598866e+02, 6.680131188771972e+01,
                                   -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                   -2.400758277161838e+00, -2.549732539343734e+00,
                                   4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                   2.445134137142996e+00, 3.754408661907416e+00};
    constexpr double kLowerRegion = 0.02425;
    if (p < kLowerRegion) {
        const double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace

double NormalCdf(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double LogNormalCdf(double x) {
    if (x < kFarTail) {
        return -0.5 * x * x - kLogSqrtTwoPi + std::log(TailRatio(-x));
    }
    if (x > 0) {
        return std::log1p(-NormalCdf(-x));
    }
    return std::log(NormalCdf(x));
}

double DensityOverCdf(double x) {
    if (x < kFarTail) {
        return 1 / TailRatio(-x);
    }
    return Density(x) / NormalCdf(x);
}

double NormalQuantile(double p) {
    if (!(p > 0 && p < 1)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The upper half by symmetry: 1 - p is exact there, p's complement near 1 is not.
    if (p > 0.5) {
        return -NormalQuantile(1 - p);
    }
    double x = RationalQuantile(p);
    // One Halley step on Phi(x) - p brings the guess to full precision.
    const double e = NormalCdf(x) - p;
    const double u = e / Density(x);
    x -= u / (1 + x * u / 2);
    return x;
}

double NormalQuantileOfLog(double logP) {
    if (!(logP < 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    constexpr double kSmallestSafeLog = -700;  // exp() still a normal double
    if (logP > kSmallestSafeLog) {
        return NormalQuantile(std::exp(logP));
    }
    // Newton's method on ln Phi(x) = logP, whose slope is phi(x) / Phi(x),
    // from the leading terms of the tail: ln Phi(x) ~ -x^2/2 - ln(-x sqrt(2 pi)).
    const double s = -2 * logP;
    double x = -std::sqrt(s - std::log(s) - 2 * kLogSqrtTwoPi);
    for (int i = 0; i < 50; ++i) {
        const double step = (LogNormalCdf(x) - logP) / DensityOverCdf(x);
        x -= step;
        if (std::fabs(step) <= 1e-15 * std::fabs(x)) {
            break;
        }
    }
    return x;
}

}  // namespace kaven
