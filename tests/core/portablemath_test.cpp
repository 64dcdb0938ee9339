// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The portable functions give the same bits in every build. The expected bit patterns are musl's
// own results, computed at run time by emscripten 3.1.6's C library under node (a compiler folds
// a call with a constant argument with its own host's library, so they were read from a volatile
// array). Every row marked "glibc" is an argument where glibc 2.36 on x86-64 gives another last
// bit, so a build that quietly fell back to the C library fails here.
#include "portablemath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

enum class Fn { sin, cos, exp, pow, erfc };

struct Case
{
    Fn fn;
    double x;
    double y; // pow's exponent
    std::uint64_t bits;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
// NaN's sign and payload are the platform's: any NaN will do.
constexpr std::uint64_t nan_bits = 0x7ff8000000000000ull;

std::uint64_t bits_of(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double call(Fn fn, double x, double y)
{
    switch (fn) {
    case Fn::sin:
        return pmath::sin(x);
    case Fn::cos:
        return pmath::cos(x);
    case Fn::exp:
        return pmath::exp(x);
    case Fn::pow:
        return pmath::pow(x, y);
    case Fn::erfc:
        return pmath::erfc(x);
    }
    return 0.0;
}

const char *const fn_names[] = {"sin", "cos", "exp", "pow", "erfc"};

// clang-format off
const Case cases[] = {
    {Fn::sin, 0x0p+0, 0.0, 0x0000000000000000ull},
    {Fn::sin, -0x0p+0, 0.0, 0x8000000000000000ull},
    {Fn::sin, 0x1p-1000, 0.0, 0x0170000000000000ull},
    {Fn::sin, 0x1p-1, 0.0, 0x3fdeaee8744b05f0ull},
    {Fn::sin, 0x1.921fb54442d18p-1, 0.0, 0x3fe6a09e667f3bccull},
    {Fn::sin, 0x1.8p+1, 0.0, 0x3fc210386db6d55bull},
    {Fn::sin, -0x1.4p+1, 0.0, 0xbfe326af0dcfcab0ull}, // glibc
    {Fn::sin, 0x1.840dba8f5f841p+4, 0.0, 0xbfe8a6b48178436aull}, // glibc
    {Fn::sin, 0x1.8a5c48fc1eb8fp+3, 0.0, 0xbfcebff027a9518eull}, // glibc
    {Fn::sin, -0x1.7ecfac379d773p+3, 0.0, 0x3fe229523f4c9ee8ull},
    {Fn::sin, -0x1.4dfcd2fa69426p+2, 0.0, 0x3febfccc68688bb9ull},
    {Fn::sin, 0x1.921fb54442d18p+1, 0.0, 0x3ca1a62633145c07ull},
    {Fn::sin, 0x1.e848p+19, 0.0, 0xbfd6664b2568d867ull},
    {Fn::sin, -0x1.78c29dccccccdp+23, 0.0, 0x3fecb6bcc6c2b873ull},
    {Fn::sin, 0x1.0f0cf064dd592p+73, 0.0, 0xbfeb453ab76bf397ull},
    {Fn::sin, 0x1.fffffffffffffp+1023, 0.0, 0x3f7452fc98b34e97ull},
    {Fn::sin, inf, 0.0, nan_bits},
    {Fn::sin, qnan, 0.0, nan_bits},
    {Fn::cos, 0x0p+0, 0.0, 0x3ff0000000000000ull},
    {Fn::cos, -0x0p+0, 0.0, 0x3ff0000000000000ull},
    {Fn::cos, 0x1p-1000, 0.0, 0x3ff0000000000000ull},
    {Fn::cos, 0x1p-1, 0.0, 0x3fec1528065b7d50ull},
    {Fn::cos, 0x1.921fb54442d18p-1, 0.0, 0x3fe6a09e667f3bcdull},
    {Fn::cos, 0x1.8p+1, 0.0, 0xbfefae04be85e5d2ull},
    {Fn::cos, -0x1.4p+1, 0.0, 0xbfe9a2f7ef858b7dull},
    {Fn::cos, 0x1.840dba8f5f841p+4, 0.0, 0x3fe467655c3f673full},
    {Fn::cos, 0x1.8a5c48fc1eb8fp+3, 0.0, 0x3fef1019b45c57a3ull},
    {Fn::cos, -0x1.7ecfac379d773p+3, 0.0, 0x3fea58d36a70043aull}, // glibc
    {Fn::cos, -0x1.4dfcd2fa69426p+2, 0.0, 0x3fdf076e85d569a4ull}, // glibc
    {Fn::cos, 0x1.921fb54442d18p+1, 0.0, 0xbff0000000000000ull},
    {Fn::cos, 0x1.e848p+19, 0.0, 0x3fedf9df9906d32cull},
    {Fn::cos, -0x1.78c29dccccccdp+23, 0.0, 0x3fdc4004c876f9c8ull},
    {Fn::cos, 0x1.0f0cf064dd592p+73, 0.0, 0x3fe0be2cef01c8f4ull},
    {Fn::cos, 0x1.fffffffffffffp+1023, 0.0, 0xbfefffe62ecfab75ull},
    {Fn::cos, inf, 0.0, nan_bits},
    {Fn::cos, qnan, 0.0, nan_bits},
    {Fn::exp, 0x0p+0, 0.0, 0x3ff0000000000000ull},
    {Fn::exp, -0x1p-60, 0.0, 0x3ff0000000000000ull},
    {Fn::exp, 0x1p+0, 0.0, 0x4005bf0a8b145769ull},
    {Fn::exp, -0x1p+0, 0.0, 0x3fd78b56362cef38ull},
    {Fn::exp, -0x1.dff0e0eb0d98p+2, 0.0, 0x3f4223e45b523e14ull}, // glibc
    {Fn::exp, 0x1.8949c98998dp+4, 0.0, 0x42260ac39c58c668ull}, // glibc
    {Fn::exp, -0x1.5f2bdc9b9943cp+3, 0.0, 0x3ef1f8f1bbe71d7eull}, // glibc
    {Fn::exp, -0x1.976fc893c3a94p+1, 0.0, 0x3fa539d9a173dcd9ull},
    {Fn::exp, 0x1.62d999999999ap+9, 0.0, 0x7fed75ae7a50ee14ull},
    {Fn::exp, 0x1.63p+9, 0.0, 0x7ff0000000000000ull},
    {Fn::exp, -0x1.72p+9, 0.0, 0x0000000000000055ull},
    {Fn::exp, -0x1.75p+9, 0.0, 0x0000000000000000ull},
    {Fn::exp, inf, 0.0, 0x7ff0000000000000ull},
    {Fn::exp, -inf, 0.0, 0x0000000000000000ull},
    {Fn::exp, qnan, 0.0, nan_bits},
    {Fn::pow, 0x1p+1, 0x1p-1, 0x3ff6a09e667f3bcdull},
    {Fn::pow, 0x1.88df9637266eep+1, 0x1.e6c1c18ae0d29p+1, 0x4051c905f0d6ba7eull}, // glibc
    {Fn::pow, 0x1.656ff8da1603ap+1, 0x1.55428dcc06e4p-1, 0x3fffb93f3fbe0942ull}, // glibc
    {Fn::pow, 0x1.2cb99b9b563cep+0, 0x1.8f17fbde3a1a4p+0, 0x3ff490bee4b28bd2ull}, // glibc
    {Fn::pow, 0x1.1db6db6db6db7p+7, 0x1.c71c71c71c71cp-4, 0x3ffbc4c1149133ebull},
    {Fn::pow, -0x1p+1, 0x1.8p+1, 0xc020000000000000ull},
    {Fn::pow, -0x1p+1, 0x1p-1, nan_bits},
    {Fn::pow, 0x0p+0, -0x1p+0, 0x7ff0000000000000ull},
    {Fn::pow, -0x0p+0, -0x1p+0, 0xfff0000000000000ull},
    {Fn::pow, 0x1p+0, qnan, 0x3ff0000000000000ull},
    {Fn::pow, qnan, 0x0p+0, 0x3ff0000000000000ull},
    {Fn::pow, 0x1.4p+3, 0x1.34p+8, 0x7fe1ccf385ebc8a0ull},
    {Fn::pow, 0x1.4p+3, 0x1.35p+8, 0x7ff0000000000000ull},
    {Fn::pow, 0x1p-1, 0x1.0c8p+10, 0x0000000000000001ull},
    {Fn::pow, 0x1p-1, 0x1.0ep+10, 0x0000000000000000ull},
    {Fn::pow, inf, -0x1p+1, 0x0000000000000000ull},
    {Fn::pow, -inf, 0x1.8p+1, 0xfff0000000000000ull},
    {Fn::erfc, 0x0p+0, 0.0, 0x3ff0000000000000ull},
    {Fn::erfc, 0x1p-60, 0.0, 0x3ff0000000000000ull},
    {Fn::erfc, 0x1.999999999999ap-4, 0.0, 0x3fec66b42bb6099aull},
    {Fn::erfc, 0x1p-1, 0.0, 0x3fdeb02147ce245cull},
    {Fn::erfc, -0x1p-1, 0.0, 0x3ff853f7ae0c76e9ull},
    {Fn::erfc, 0x1p+0, 0.0, 0x3fc4226162fbddd5ull},
    {Fn::erfc, 0x1.311d4886dad12p+0, 0.0, 0x3fb785cddbb01aa0ull}, // glibc
    {Fn::erfc, 0x1p+1, 0.0, 0x3f7328f5ec350e66ull},
    {Fn::erfc, 0x1.e3d33c4749b1fp+0, 0.0, 0x3f7ecfefb16a03f8ull}, // glibc
    {Fn::erfc, 0x1.3b7d07301894p+1, 0.0, 0x3f4015c140675de4ull}, // glibc
    {Fn::erfc, 0x1.cp+1, 0.0, 0x3ea8ef2a9a18d857ull},
    {Fn::erfc, 0x1.bp+4, 0.0, 0x0000000000019e0full},
    {Fn::erfc, 0x1.ep+4, 0.0, 0x0000000000000000ull},
    {Fn::erfc, -0x1p+0, 0.0, 0x3ffd7bb3d3a08445ull}, // glibc
    {Fn::erfc, -0x1.8p+1, 0.0, 0x3fffffe8d6209afdull},
    {Fn::erfc, -0x1.ep+4, 0.0, 0x4000000000000000ull},
    {Fn::erfc, inf, 0.0, 0x0000000000000000ull},
    {Fn::erfc, -inf, 0.0, 0x4000000000000000ull},
    {Fn::erfc, qnan, 0.0, nan_bits},
};
// clang-format on

TEST(PortableMath, SameBitsAsRecorded)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << fn_names[static_cast<int>(c.fn)] << "(" << std::hexfloat
                                        << c.x << (c.fn == Fn::pow ? ", " : "") << c.y << ")");
        const double got = call(c.fn, c.x, c.y);
        if (c.bits == nan_bits)
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_EQ(bits_of(got), c.bits) << std::hexfloat << got;
    }
}

// A sweep over the ranges the objective functions and the statistics use: each result is within
// an ulp of the C library's (erfc, good to a few ulps in both libraries, within four), which
// catches a coefficient or a branch ported wrong where the table has no argument.
TEST(PortableMath, WithinAnUlpOfTheCLibrary)
{
    auto ulps_apart = [](double a, double b) {
        const auto ia = static_cast<std::int64_t>(bits_of(a));
        const auto ib = static_cast<std::int64_t>(bits_of(b));
        return ia > ib ? ia - ib : ib - ia;
    };
    int checked = 0;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0; // 0 to 1
        const double wide = (t - 0.5) * 8000.0; // Griewank, Langerman's cos(pi d)
        const double near = (t - 0.5) * 20.0;
        SCOPED_TRACE(testing::Message() << std::hexfloat << wide << " " << near);
        EXPECT_LE(ulps_apart(pmath::sin(wide), std::sin(wide)), 1);
        EXPECT_LE(ulps_apart(pmath::cos(wide), std::cos(wide)), 1);
        EXPECT_LE(ulps_apart(pmath::sin(near), std::sin(near)), 1);
        EXPECT_LE(ulps_apart(pmath::cos(near), std::cos(near)), 1);
        EXPECT_LE(ulps_apart(pmath::exp(-t * 700.0), std::exp(-t * 700.0)), 1);
        EXPECT_LE(ulps_apart(pmath::exp(near), std::exp(near)), 1);
        EXPECT_LE(ulps_apart(pmath::pow(1.0 + t * 999.0, 1.0 / (1.0 + i % 50)),
                             std::pow(1.0 + t * 999.0, 1.0 / (1.0 + i % 50))),
                  1);
        EXPECT_LE(ulps_apart(pmath::erfc(near), std::erfc(near)), 4);
        if (HasFailure())
            break;
        ++checked;
    }
    EXPECT_EQ(checked, 20001);
}

} // namespace
