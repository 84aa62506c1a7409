#pragma once

namespace kaven {

// The standard normal distribution, accurate to a few units in the last place
// of a double over the whole range, the far lower tail included: the
// characteristic limits of a water sample take quantiles of probabilities as
// small as Phi(y / u(y)) for a result many standard uncertainties below zero.

// Phi(x), the distribution function.
double NormalCdf(double x);

// ln Phi(x); finite where Phi(x) itself is below the smallest double.
double LogNormalCdf(double x);

// phi(x) / Phi(x), the density over the distribution function; about -x for
// x far below zero.
double DensityOverCdf(double x);

// The quantile k_p with Phi(k_p) = p, for 0 < p < 1 (NaN outside).
double NormalQuantile(double p);

// The quantile of the probability exp(logP), for logP < 0; for probabilities
// below the smallest double too.
double NormalQuantileOfLog(double logP);

}  // namespace kaven
