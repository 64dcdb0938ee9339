// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// p-values of several tests made together, adjusted so that the chance of any false "clear
// difference" among them stays at the level of one test: Holm's step-down method.

#include <span>
#include <vector>

namespace stats {

// Holm's adjustment, as statsmodels' multipletests(p, method='holm') gives it: with the m valid
// p-values sorted ascending, p_(1) <= ... <= p_(m), the adjusted p_(i) is
// max over j <= i of min(1, (m - j + 1) p_(j)), handed back in the order given. A value that is
// not a p-value (NaN, outside [0, 1]) is passed through as it is and does not count in m.
std::vector<double> holm_adjusted(std::span<const double> p_values);

} // namespace stats
