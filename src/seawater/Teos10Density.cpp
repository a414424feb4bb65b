// Specific volume, density, sound speed and the expansion coefficients of
// seawater through the 75-term polynomial of Roquet et al. (2015) in the
// TEOS-10 form of McDougall and Barker (2011).
#include <cmath>

#include "seawater/Teos10.h"

namespace vx::teos10 {
namespace {

// The polynomial's variables: x = sqrt((SA + 24 g/kg) / (40 g/kg * uPS)),
// y = CT / 40 degC, z = p / 10^4 dbar.
constexpr double kSalinityScale = 0.0248826675584615;     // 1 / (40 * uPS)
constexpr double kSalinityOffset = 5.971840214030754e-1;  // 24 * kSalinityScale

constexpr int kDegree = 6;

// Coefficients of x^i y^j z^k, stored at [k][j][i].
struct Polynomial {
    double c[kDegree + 1][kDegree + 1][kDegree + 1] = {};
};

// Specific volume, m3/kg (terms whose coefficient is not listed are 0).
constexpr Polynomial SpecificVolumeTerms() {
    Polynomial v;
    const auto set = [&v](int j, int i, int k, double value) { v.c[k][j][i] = value; };
    // set(j, i, k, ...) follows the published naming v_jik (y power, x power, z power).
    set(0, 0, 0, 1.0769995862e-3), set(0, 0, 1, -6.0799143809e-5), set(0, 0, 2, 9.9856169219e-6);
    set(0, 0, 3, -1.1309361437e-6), set(0, 0, 4, 1.0531153080e-7), set(0, 0, 5, -1.2647261286e-8);
    set(0, 0, 6, 1.9613503930e-9), set(0, 1, 0, -3.1038981976e-4), set(0, 1, 1, 2.4262468747e-5);
    set(0, 1, 2, -5.8484432984e-7), set(0, 1, 3, 3.6310188515e-7), set(0, 1, 4, -1.1147125423e-7);
    set(0, 2, 0, 6.6928067038e-4), set(0, 2, 1, -3.4792460974e-5), set(0, 2, 2, -4.8122251597e-6);
    set(0, 2, 3, 1.6746303780e-8), set(0, 3, 0, -8.5047933937e-4), set(0, 3, 1, 3.7470777305e-5);
    set(0, 3, 2, 4.9263106998e-6), set(0, 4, 0, 5.8086069943e-4), set(0, 4, 1, -1.7322218612e-5);
    set(0, 4, 2, -1.7811974727e-6), set(0, 5, 0, -2.1092370507e-4), set(0, 5, 1, 3.0927427253e-6);
    set(0, 6, 0, 3.1932457305e-5), set(1, 0, 0, -1.5649734675e-5), set(1, 0, 1, 1.8505765429e-5);
    set(1, 0, 2, -1.1736386731e-6), set(1, 0, 3, -3.6527006553e-7), set(1, 0, 4, 3.1454099902e-7);
    set(1, 1, 0, 3.5009599764e-5), set(1, 1, 1, -9.5677088156e-6), set(1, 1, 2, -5.5699154557e-6);
    set(1, 1, 3, -2.7295696237e-7), set(1, 2, 0, -4.3592678561e-5), set(1, 2, 1, 1.1100834765e-5);
    set(1, 2, 2, 5.4620748834e-6), set(1, 3, 0, 3.4532461828e-5), set(1, 3, 1, -9.8447117844e-6);
    set(1, 3, 2, -1.3544185627e-6), set(1, 4, 0, -1.1959409788e-5), set(1, 4, 1, 2.5909225260e-6);
    set(1, 5, 0, 1.3864594581e-6), set(2, 0, 0, 2.7762106484e-5), set(2, 0, 1, -1.1716606853e-5);
    set(2, 0, 2, 2.1305028740e-6), set(2, 0, 3, 2.8695905159e-7), set(2, 1, 0, -3.7435842344e-5);
    set(2, 1, 1, -2.3678308361e-7), set(2, 1, 2, 3.9137387080e-7), set(2, 2, 0, 3.5907822760e-5);
    set(2, 2, 1, 2.9283346295e-6), set(2, 2, 2, -6.5731104067e-7), set(2, 3, 0, -1.8698584187e-5);
    set(2, 3, 1, -4.8826139200e-7), set(2, 4, 0, 3.8595339244e-6), set(3, 0, 0, -1.6521159259e-5);
    set(3, 0, 1, 7.9279656173e-6), set(3, 0, 2, -4.6132540037e-7), set(3, 1, 0, 2.4141479483e-5);
    set(3, 1, 1, -3.4558773655e-6), set(3, 1, 2, 7.7618888092e-9), set(3, 2, 0, -1.4353633048e-5);
    set(3, 2, 1, 3.1655306078e-7), set(3, 3, 0, 2.2863324556e-6), set(4, 0, 0, 6.9111322702e-6);
    set(4, 0, 1, -3.4102187482e-6), set(4, 0, 2, -6.3352916514e-8), set(4, 1, 0, -8.7595873154e-6);
    set(4, 1, 1, 1.2956717783e-6), set(4, 2, 0, 4.3703680598e-6), set(5, 0, 0, -8.0539615540e-7);
    set(5, 0, 1, 5.0736766814e-7), set(5, 1, 0, -3.3052758900e-7), set(6, 0, 0, 2.0543094268e-7);
    return v;
}

enum class Variable { X, Y, Z };

// The partial derivative of a polynomial by one of its variables.
constexpr Polynomial Derivative(const Polynomial& v, Variable by) {
    Polynomial d;
    for (int k = 0; k <= kDegree; ++k)
        for (int j = 0; j <= kDegree; ++j)
            for (int i = 0; i <= kDegree; ++i) {
                if (by == Variable::X && i > 0)
                    d.c[k][j][i - 1] = i * v.c[k][j][i];
                if (by == Variable::Y && j > 0)
                    d.c[k][j - 1][i] = j * v.c[k][j][i];
                if (by == Variable::Z && k > 0)
                    d.c[k - 1][j][i] = k * v.c[k][j][i];
            }
    return d;
}

constexpr Polynomial kVolume = SpecificVolumeTerms();
constexpr Polynomial kVolumeByX = Derivative(kVolume, Variable::X);
constexpr Polynomial kVolumeByY = Derivative(kVolume, Variable::Y);
constexpr Polynomial kVolumeByZ = Derivative(kVolume, Variable::Z);

// Nested Horner evaluation over the terms of total degree <= 6, unrolled at
// compile time: every coefficient becomes a constant of straight code.
template <const Polynomial& V, int K, int J, int I = 0>
inline double HornerX(double x) {
    if constexpr (I == kDegree - K - J)
        return V.c[K][J][I];
    else
        return V.c[K][J][I] + x * HornerX<V, K, J, I + 1>(x);
}

template <const Polynomial& V, int K, int J = 0>
inline double HornerY(double x, double y) {
    if constexpr (J == kDegree - K)
        return HornerX<V, K, J>(x);
    else
        return HornerX<V, K, J>(x) + y * HornerY<V, K, J + 1>(x, y);
}

template <const Polynomial& V, int K = 0>
inline double Evaluate(double x, double y, double z) {
    if constexpr (K == kDegree)
        return HornerY<V, K>(x, y);
    else
        return HornerY<V, K>(x, y) + z * Evaluate<V, K + 1>(x, y, z);
}

struct Scaled {
    double x, y, z;
};

inline Scaled Scale(double SA, double CT, double p) {
    return {std::sqrt(kSalinityScale * SA + kSalinityOffset), CT * 0.025, p * 1e-4};
}

}  // namespace

double SpecificVolume(double SA, double CT, double p) noexcept {
    const Scaled s = Scale(SA, CT, p);
    return Evaluate<kVolume>(s.x, s.y, s.z);
}

double Sigma0(double SA, double CT) noexcept {
    const Scaled s = Scale(SA, CT, 0.0);
    return 1.0 / HornerY<kVolume, 0>(s.x, s.y) - 1000.0;
}

double SoundSpeed(double SA, double CT, double p) noexcept {
    const Scaled s = Scale(SA, CT, p);
    const double v = Evaluate<kVolume>(s.x, s.y, s.z);
    // dv/dp in m3/kg per 10^4 dbar; c = v sqrt(-1 / (dv/dP)) with P in Pa.
    const double vByZ = Evaluate<kVolumeByZ>(s.x, s.y, s.z);
    return 10000.0 * std::sqrt(-v * v / vByZ);
}

VolumeAndCoefficients SpecificVolumeAlphaBeta(double SA, double CT, double p) noexcept {
    const Scaled s = Scale(SA, CT, p);
    const double v = Evaluate<kVolume>(s.x, s.y, s.z);
    const double alpha = 0.025 * Evaluate<kVolumeByY>(s.x, s.y, s.z) / v;
    // dx/dSA = kSalinityScale / (2 x).
    const double beta = -Evaluate<kVolumeByX>(s.x, s.y, s.z) * 0.5 * kSalinityScale / (v * s.x);
    return {v, alpha, beta};
}

}  // namespace vx::teos10
