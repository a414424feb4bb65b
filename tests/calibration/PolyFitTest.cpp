// PolyFit, the Gauss-Jordan solver and FloatArray.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Reference.h"
#include "calibration/FloatArray.h"
#include "calibration/Ieee754.h"
#include "calibration/MathError.h"
#include "calibration/PolyFit.h"

namespace vx::cal {
namespace {

// Runs f and returns the message of the MathError it throws, or "no error" if it returns normally;
// any other exception passes on to the test, so comparing the result with a constant checks both
// that an error was raised and which one.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const MathError& e) {
        return e.what();
    }
    return "no error";
}

// The matrix starts with a zero at (0, 0), so the solve can only succeed by exchanging rows for a
// pivot; afterwards rhs holds the solution and m the inverse, which the product check below
// confirms.
TEST(GaussJordan, SolvesInvertsAndGivesTheDeterminant) {
    SquareMatrix m(3);
    const double a[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, 0, -2}};  // a zero first pivot
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = a[r][c];
    // Check: 0 + 2 + 3 = 5, 1 + 1 + 3 = 5 and 4 + 0 - 6 = -2.
    std::vector<double> rhs = {5, 5, -2};  // x = (1, 1, 3)
    const double det = GaussJordan(m, rhs);
    // Cofactor expansion along the first row: 0 - 2 * (-6) + 1 * (-4) = 8, so the returned
    // determinant must keep its sign through the row exchange.
    EXPECT_NEAR(det, 0 * (-2 - 0) - 2 * (-2 - 4) + 1 * (0 - 4), 1e-12);
    EXPECT_NEAR(rhs[0], 1, 1e-12);
    EXPECT_NEAR(rhs[1], 1, 1e-12);
    EXPECT_NEAR(rhs[2], 3, 1e-12);
    // a times the modified m must give the identity, which holds only if GaussJordan replaced m in
    // place by its inverse.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double product = 0;
            for (int k = 0; k < 3; ++k)
                product += a[r][k] * m(k, c);
            EXPECT_NEAR(product, r == c ? 1 : 0, 1e-12) << r << "," << c;
        }
}

// Each matrix has no inverse; GaussJordan must both throw with the kGaussJordanSingular message
// and set the flag it is given by pointer.
TEST(GaussJordan, SingularMatricesRaiseAndSetTheFlag) {
    struct Case {
        double a[3][3];
        const char* legend;
    } cases[] = {
        {{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}, "two proportional rows"},
        {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, "rank two"},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "zero"},
        {{{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}}, "all NaN"},
    };
    for (const Case& c : cases) {
        SquareMatrix m(3);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m(r, k) = c.a[r][k];
        std::vector<double> rhs = {1, 2, 3};
        // The flag starts false, so the check below proves that the call set it.
        bool flag = false;
        EXPECT_EQ(MessageOf([&] { GaussJordan(m, rhs, &flag); }), kGaussJordanSingular) << c.legend;
        EXPECT_TRUE(flag) << c.legend;
    }
}

// With x near 45 000, as raw conductivity readings are, four terms through four points must pass
// through each of them; the last argument of PolyFit counts terms, so 4 is a cubic, whereas
// OrthoPolyFit takes the degree.
TEST(PolyFit, FourTermsThroughFourPointsReproduceThem) {
    const std::vector<double> x = {44800, 45900, 46400, 48000};
    std::vector<double> y;
    for (double v : x)
        y.push_back(0.2 + 6e-4 * v + 1.3e-10 * v * v - 2e-15 * v * v * v);
    const PolyFitResult fit = PolyFit(x, y, 4);
    ASSERT_EQ(fit.Coefficients.size(), 4u);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const auto& c = fit.Coefficients;
        const double v = c[0] + c[1] * x[i] + c[2] * x[i] * x[i] + c[3] * x[i] * x[i] * x[i];
        EXPECT_NEAR(v, y[i], 1e-9) << i;
    }
    // An exact fit leaves no residual, so R is 1.
    EXPECT_NEAR(fit.R, 1, 1e-12);
}

// Three terms, a quadratic, fitted to fifteen noisy points and compared with the Householder QR
// reference in long double to 1e-12.
TEST(PolyFit, NoisyQuadraticMatchesAnIndependentSolve) {
    test::Noise noise(7);
    std::vector<double> x, y;
    for (int i = 0; i < 15; ++i) {
        x.push_back(-3 + 0.7 * i);
        y.push_back(1.5 - 0.8 * x.back() + 0.3 * x.back() * x.back() + noise.Next(0.2));
    }
    const PolyFitResult fit = PolyFit(x, y, 3);
    const auto ref = test::ReferenceLeastSquares(x, y, test::Powers(2));
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(fit.Coefficients[j], static_cast<double>(ref[j]), 1e-12) << j;
    // R is rebuilt from the reference fit as sqrt(1 - SSE / total spread), which pins down that
    // PolyFit reports the correlation coefficient r rather than r^2.
    double sse = 0, mean = 0, spread = 0;
    for (double v : y)
        mean += v / static_cast<double>(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double f = ref[0] + ref[1] * x[i] + ref[2] * x[i] * x[i];
        sse += static_cast<double>((f - y[i]) * (f - y[i]));
        spread += (y[i] - mean) * (y[i] - mean);
    }
    EXPECT_NEAR(fit.R, std::sqrt(1 - sse / spread), 1e-12);
}

TEST(PolyFit, ErrorsCarryTheirMessages) {
    const std::vector<double> x = {1, 1, 2, 3}, y = {1, 2, 3, 4};
    // x has only three distinct values, so four terms leave the system singular and the error
    // comes from the solver with its own message; zero terms and a single point are instead
    // rejected by PolyFit before any solve.
    EXPECT_EQ(MessageOf([&] { PolyFit(x, y, 4); }), kGaussJordanSingular);
    EXPECT_EQ(MessageOf([&] { PolyFit(x, y, 0); }), "PolyFit called with less than one term");
    EXPECT_EQ(MessageOf([&] { PolyFit(std::vector<double>{1}, std::vector<double>{1}, 1); }),
              "PolyFit called with less than two points");
    // Constant y: no spread, q = 0 and r = 1.
    const PolyFitResult flat =
        PolyFit(std::vector<double>{1, 2, 3}, std::vector<double>{4, 4, 4}, 2);
    EXPECT_NEAR(flat.Coefficients[0], 4, 1e-12);
    EXPECT_NEAR(flat.Coefficients[1], 0, 1e-12);
    EXPECT_EQ(flat.R, 1);
}

// FloatArray(-2) makes -2 the lowest index; a Get or Set past the end extends the array, so Get(0)
// leaves indices -2..0, three values.
TEST(FloatArray, GrowsOnAccessKeepsTheMaximumAndChecksItsBounds) {
    FloatArray a(-2);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Get(0), 0);  // reading past the end grows it too
    EXPECT_EQ(a.Count(), 3);
    a.Set(5, 2.5);
    a.Set(-2, -1);
    a.Set(1, kNaN);
    a.Set(2, INFINITY);
    // Set(5) extended it to indices -2..5, eight values.
    EXPECT_EQ(a.Count(), 8);
    EXPECT_EQ(a.Get(5), 2.5);
    EXPECT_EQ(a.Get(-2), -1);
    EXPECT_TRUE(IsNaN(a.Get(1)));
    EXPECT_TRUE(IsInfinite(a.Get(2)));
    EXPECT_EQ(a.Maximum(), 2.5);  // NaN and infinity do not count
    // An index below the lowest throws kIndexUnderflow; index 10 000 001 lies past the upper
    // limit, and so does index 0 counted from -2 000 000 000, which is two billion places up.
    EXPECT_EQ(MessageOf([&] { a.Get(-3); }), kIndexUnderflow);
    EXPECT_EQ(MessageOf([&] { a.Set(10'000'001, 1); }), "Index overflow error!");
    EXPECT_EQ(MessageOf([&] { FloatArray(-2'000'000'000).Set(0, 1); }), kIndexOverflow);
    // The failed calls changed nothing, so the count is still eight.
    EXPECT_EQ(a.Count(), 8);
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    // An empty array has no real maximum: Maximum then gives a very large negative number rather
    // than NaN or an error.
    EXPECT_LT(a.Maximum(), -1e300);
}

}  // namespace
}  // namespace vx::cal
