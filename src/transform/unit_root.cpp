// First: its rules cover every function below.
#include "transform/exact_arithmetic.h"

#include "transform/unit_root.h"

#include "transform/unit_root_phases.h"

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "transform/double_bits.h"
#include "transform/error_free.h"

// Every error-free transformation below relies on each operation being
// rounded to double; x87 extended precision (32-bit x86 without
// -msse2 -mfpmath=sse) would give other bits.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must be evaluated in double precision (on 32-bit x86: "
              "-msse2 -mfpmath=sse)");

// How the value is found
//
// 1. theta = q * pi/2 + r with |r| <= pi/4 (a little more where q is rounded
//    up or down at the boundary), and sin/cos theta are +-sin r or +-cos r.
// 2. Fast phase: r as a double-double, r = a + b with a = i/128 from a table
//    of sin a and cos a (double-doubles, 106 bits) and |b| <= 1/256, short
//    Taylor polynomials for sin b and cos b, and the addition theorems, with
//    only the leading products exact: relative error below 2^-64.
// 3. If the result hi + lo and its error bound lie wholly on one side of
//    every midpoint between two doubles, that double is the correctly rounded
//    value. Otherwise (about one value in 300):
// 4. Second phase: the same steps in double-double arithmetic throughout,
//    relative error below 2^-96, and the same check. Should that fail too
//    (about one value in 2^40; none of the program's angles):
// 5. Accurate phase: the whole computation again in fixed point (24-bit
//    digits held in doubles, all arithmetic on them exact except the
//    truncation of the last digit), with 8 digits (absolute error below
//    2^-154, relative 2^-100 for the smallest results, 2^-54), and, should a
//    value lie that close to a midpoint, with 40 digits (absolute error below
//    2^-922). The sign of (exact value - midpoint) then decides.
//
// The exact cosine or sine of a nonzero double is never a midpoint (it is
// transcendental), so some precision always decides; no double in range is
// known to come anywhere near needing the 40-digit pass.

namespace {

// The integer nearest to v, for |v| < 2^51 (rounding to nearest, as IEEE
// arithmetic does by default).
double nearest_integer(double v)
{
    constexpr double shift = 0x1.8p52;
    return (v + shift) - shift;
}

// Double-double sum and product, normalised (|lo| <= ulp(hi)/2). The sum's
// relative error is at most 3 * 2^-106 (accurate two-sum of both parts), the
// product's at most 7 * 2^-106 < 2^-103 (Dekker's product of the high parts
// plus the cross terms).
DoubleDouble add(DoubleDouble x, DoubleDouble y)
{
    DoubleDouble high = two_sum(x.hi, y.hi);
    const DoubleDouble low = two_sum(x.lo, y.lo);
    high = fast_two_sum(high.hi, high.lo + low.hi);
    return fast_two_sum(high.hi, high.lo + low.lo);
}

DoubleDouble multiply(DoubleDouble x, DoubleDouble y)
{
    const DoubleDouble product = two_product(x.hi, y.hi);
    return fast_two_sum(product.hi, product.lo + (x.hi * y.lo + x.lo * y.hi));
}

DoubleDouble negate(DoubleDouble x)
{
    return {-x.hi, -x.lo};
}

double negate(double x)
{
    return -x;
}

// ---------------------------------------------------------------------------
// Argument reduction.

constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;

// pi/2 = P1 + P2 + P3 + P4 + rest, |rest| < 2^-205. Each piece has at most 50
// significant bits, so q * Pk is exact for q <= 7 (3 bits): Cody and Waite's
// reduction without a single rounded product. Four pieces because r may
// cancel down to 2^-53.86 (the double nearest pi/2 is 2^-53.86 away from it;
// pi, 3pi/2, 2pi and 5pi/2 are 2^-52.86, 2^-52.27, 2^-51.86 and 2^-51.54 away
// from their nearest doubles, and any other double in range is at least
// 2^-53 away from every multiple of pi/2): three pieces (2^-155) would leave
// r a relative error of 2^-99 from the truncation alone; four leave 2^-149.
constexpr double PI_OVER_2_1 = 0x1.921fb54442d18p+0;
constexpr double PI_OVER_2_2 = 0x1.1a62633145cp-54;
constexpr double PI_OVER_2_3 = 0x1.b839a252049cp-104;
constexpr double PI_OVER_2_4 = 0x1.114cf98e8041p-156;

// pi/2 in balanced base-2^24 digits: pi/2 = sum PI_OVER_2_DIGITS[k] * 2^(-24k),
// |digit| <= 2^23 for k >= 1, so the digits from n on add up to less than
// 2^(-24n + 23.0001).
constexpr std::array<double, 42> PI_OVER_2_DIGITS = {
    2,        -7200843, 4473554,  -8099446, -7551721, 112698,   -6139387, -6549227, -3172120,
    268157,   5010983,  3556515,  -7073549, 1861642,  -4464854, 3368858,  7636534,  6313493,
    -2366274, 2649760,  -4035877, -2448507, -7616245, 7007429,  -4391538, -1533818, -2929552,
    -2435560, -83602,   -1569424, -2368399, -2623819, 1261387,  6110792,  2291862,  4181138,
    5295268,  -2504522, 8094721,  -429757,  -3703285, 3257488};

// Nearest integer quadrant of theta in [2^-27, 8]: 0 to 5. theta - q*pi/2 may
// exceed pi/4 by a few units in the last place when the product is rounded
// across a half; the fast phase allows |r| up to 101.5/128 > pi/4 + 0.007.
int quadrant(double theta)
{
    return static_cast<int>(nearest_integer(theta * TWO_OVER_PI));
}

// r = theta - q*pi/2 as a double-double, relative error below 2^-98.2: theta -
// q*P1 is exact (for q >= 1 theta >= pi/4 - tiny > 1/2, and the difference is
// a multiple of 2^-53 below 1 in magnitude); two_sum with q*P2 is exact; the
// two roundings that follow are each below 2^-53 * (ulp(r)/2 + 7 * 2^-103), i.e.
// 2^-106 |r| + 2^-153.2, which against |r| >= 2^-53.86 is below 2^-99.3 |r|;
// the pieces left out add 7 * 2^-205.
DoubleDouble reduce(double theta, int q)
{
    const double quadrants = static_cast<double>(q);
    const double r1 = theta - quadrants * PI_OVER_2_1;
    const DoubleDouble r2 = two_sum(r1, -(quadrants * PI_OVER_2_2));
    double low = r2.lo - quadrants * PI_OVER_2_3;
    low = low - quadrants * PI_OVER_2_4;
    return two_sum(r2.hi, low);
}

// ---------------------------------------------------------------------------
// Fast phase: sin x and cos x for x = x.hi + x.lo in [2^-27, 101.5/128].

// sin(i/128) and cos(i/128), each as hi + lo with hi the nearest double and lo
// the nearest double to the rest: relative error below 2^-106.
struct TableEntry {
    double sin_hi;
    double sin_lo;
    double cos_hi;
    double cos_lo;
};

constexpr std::array<TableEntry, 102> ANGLE_TABLE = {{
    {0x0p+0, 0x0p+0, 0x1p+0, 0x0p+0},
    {0x1.fffeaaaaeeeefp-8, -0x1.e45e2ec67b77cp-62, 0x1.fffc000155552p-1, 0x1.f4a01a0196daep-55},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.7ff7001033255p-6, 0x1.efe2b51527336p-64, 0x1.ffdc006bff7e6p-1, 0x1.ae6dae86977bdp-55},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.3feb2b12d45d5p-5, 0x1.4ec54203d1c11p-60, 0x1.ff9c03414a7bap-1, 0x1.991f4be6c59bfp-57},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.bfc6d78586dacp-5, 0x1.8e4fd03dbf236p-62, 0x1.ff3c0c8103a31p-1, 0x1.4856dbddc0e66p-56},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.1fc343d808befp-4, -0x1.f3d32e6f3be4fp-58, 0x1.febc222a8ef9fp-1, 0x1.7934934f54c77p-58},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.5f911fd10b737p-4, -0x1.0184f02be9102p-58, 0x1.fe1c4c3c873ebp-1, -0x1.5a9c9057c4a02p-60},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.9f4902d55d1f9p-4, 0x1.2696d7eac1dc1p-58, 0x1.fd5c94b43ep-1, -0x1.2e768cb4f92f9p-57},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.dee6f16c1cce6p-4, -0x1.50f8e2fb71673p-59, 0x1.fc7d078d1bc88p-1, 0x1.075d2447db685p-55},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.0f3378ddd71d1p-3, 0x1.d8468724f0f9ep-57, 0x1.fb7db2bfe0695p-1, 0x1.21dadf4f65ab1p-55},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.2ee285e4ab88fp-3, -0x1.e4d0f05dee058p-57, 0x1.fa5ea641c36f2p-1, 0x1.04da6ed17cc7cp-59},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.4e7ea4dc5f27bp-3, 0x1.949db2ac072fcp-58, 0x1.f91ff40374d01p-1, -0x1.7d03f4d3a9e4cp-57},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.6e05dc05a4d4cp-3, -0x1.32c5c8b81c919p-66, 0x1.f7c1afeffde24p-1, -0x1.8f55bc47540b1p-56},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.8d7632efaa944p-3, -0x1.20fa262cbb953p-57, 0x1.f643efeb82acdp-1, 0x1.6b00ac1fe28acp-56},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.accdb297a0765p-3, -0x1.9883b57d6cdeap-58, 0x1.f4a6cbd1e3a79p-1, 0x1.13df0edaebb57p-55},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.cc0a6588289a3p-3, -0x1.868d09bc87c6bp-57, 0x1.f2ea5d753ffedp-1, 0x1.cc4215f56d583p-55},
    {0x1.db9e15fb5a5dp-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.eb2a57f8ae5a3p-3, -0x1.0be06af572cebp-57, 0x1.f10ec09c5873bp-1, 0x1.d9072762c1283p-55},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.0515cbf65155cp-2, -0x1.9b8c29dfd8ec7p-56, 0x1.ef141300d2f26p-1, -0x1.2aa1b08ded372p-55},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.14861aa94ddebp-2, -0x1.be881b5b615a4p-57, 0x1.ecfa744d5efa1p-1, -0x1.56d0a4af541dp-58},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.23e52111aaf36p-2, -0x1.4f080334eff18p-56, 0x1.eac2061bbaf4fp-1, 0x1.2c1d53e94658dp-57},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.3331e94049f87p-2, 0x1.e0cb6b40c302cp-56, 0x1.e86aebf29a9edp-1, 0x1.9397afdbb58a7p-55},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d4p-1, -0x1.6428b3546ce13p-55},
    {0x1.426b7e69ee697p-2, -0x1.f09c75705c59fp-56, 0x1.e5f54b436e9dp-1, 0x1.7eb0fd02fc8bcp-55},
    {0x1.4a00c9b0f3d2p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.5190ecf68a77ap-2, 0x1.b357155eef0f3p-56, 0x1.e3614b680d6a5p-1, -0x1.27793aa015237p-56},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.60a1429078775p-2, 0x1.b1fd80ba89133p-58, 0x1.e0af15a03dbcep-1, 0x1.fe8e702771ae6p-58},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.6f9b8e33a0255p-2, 0x1.42bc14ee9da0dp-56, 0x1.ddded50f228d6p-1, -0x1.e80c8d42ba2bfp-57},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.7e7ee03c86d4ep-2, -0x1.b63bcdabf5af2p-56, 0x1.daf0b6b888e83p-1, 0x1.a249e2b5e5ceap-55},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5facep-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.8d4a4a774992fp-2, 0x1.44a02ea766326p-56, 0x1.d7e4e97e17b4ap-1, -0x1.3b770352bed94p-57},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e404p-1, -0x1.76236434bec37p-55},
    {0x1.9bfce02e8051p-2, 0x1.09e39a320b0a4p-56, 0x1.d4bb9e1c619ep-1, 0x1.f34bb77858f61p-55},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.aa95b63a09277p-2, -0x1.6293eb13c0381p-57, 0x1.d1750727d94fp-1, 0x1.0d52b1ec1a48ep-55},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.b913e30dbac43p-2, -0x1.e38ad2f6c3ff1p-56, 0x1.ce115909a82e5p-1, 0x1.1f139bb31109ap-55},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.c7767ec7fd19ep-2, -0x1.eb14d1a3d5826p-58, 0x1.ca90c9fc67d0bp-1, -0x1.46a81485e3462p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.d5bca34047661p-2, 0x1.28a44a75fc29cp-56, 0x1.c6f39208be53bp-1, -0x1.741dbfbaadb42p-55},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa88p-57},
    {0x1.e3e56c1582a69p-2, -0x1.0a4821099f88fp-58, 0x1.c339eb01ddd81p-1, -0x1.caaf5ee82c5cp-55},
    {0x1.eaee8744b05fp-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d5p-1, -0x1.892111312e828p-55},
    {0x1.f1eff6bc4f97bp-2, 0x1.17212f8a7525cp-56, 0x1.bf641081e7536p-1, 0x1.b7bd71628a9a1p-55},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.ffdb628d2f57ap-2, 0x1.f4a992e905b6ap-57, 0x1.bb723fe630f32p-1, 0x1.72bd2452d0a39p-56},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fadep-58},
    {0x1.06d3686946e5bp-1, 0x1.3f5ae4538ff1bp-55, 0x1.b764b84b704c2p-1, -0x1.f5848c21b389bp-55},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.0da8b26b5672ep-1, -0x1.a58def0bee909p-55, 0x1.b33bba89c8948p-1, 0x1.ea6a51d1f6ca9p-55},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.146d21f8b7f82p-1, 0x1.bf9535e2739a8p-56, 0x1.aef78930bd275p-1, -0x1.f836279746f94p-56},
    {0x1.17c8e5f2eedbp-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.1b204acb02fddp-1, -0x1.f190c70cbb5fep-58, 0x1.aa98688308913p-1, -0x1.b83d607cd5072p-63},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.21c1c1b0394cfp-1, 0x1.e5b324b23aa31p-58, 0x1.a61e9e72586afp-1, 0x1.58330e2fd453fp-55},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.28511c917a067p-1, -0x1.01df1d9a16b7p-55, 0x1.a18a729aee445p-1, 0x1.95e25736c0357p-60},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216abp-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.2ecdf279a3082p-1, 0x1.d3557e0e7e37ep-55, 0x1.9cdc2e3f25e5cp-1, 0x1.3f99112993f62p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.3537db9be0367p-1, 0x1.b327e7af040fp-57, 0x1.98141c42e131p-1, 0x1.d1ff80488f08dp-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.3b8e715a2840ap-1, -0x1.97653a7d2f07ap-56, 0x1.93328926d9e92p-1, -0x1.bb77003600cdap-55},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fcp-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.41d14e4ba679p-1, 0x1.4608fd287ecf5p-55, 0x1.8e37c303d9ad1p-1, -0x1.463a4b53d4bf8p-57},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc9p-1, 0x1.863e03e9474c1p-55},
    {0x1.48000e431159fp-1, -0x1.b194a7463ed1p-55, 0x1.89241985d871fp-1, 0x1.c48d9c413ed84p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.4e1a4e54ed51bp-1, -0x1.a492f89b7c76ap-55, 0x1.83f7dde701cap-1, -0x1.152cf609bc6e8p-59},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.541facddbb724p-1, 0x1.232c28520d391p-56, 0x1.7eb362eaa1488p-1, 0x1.a1d65a4a5959fp-58},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.5a0fc98813a12p-1, -0x1.d82e2b7d4227bp-55, 0x1.7956fcd7f6543p-1, -0x1.ab276e9d45ae4p-55},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.5fea4552a9e57p-1, 0x1.0b6cef7ee20b7p-55, 0x1.73e30174efba1p-1, -0x1.5d3ae3d94ad5fp-57},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.65aec2963e755p-1, 0x1.126f96b71053cp-55, 0x1.6e57c800cf55ep-1, 0x1.60286dedbd0a6p-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.6b5ce50b7821ap-1, -0x1.5d5158f702e0fp-57, 0x1.68b5a92eb6253p-1, -0x1.9a91ad985f89cp-55},
}};

constexpr double TABLE_STEPS = 128.0;

// Error of the fast phase, relative to the exact value (x = a + b, |b| <=
// 2^-8, b2 = RN(b.hi^2) <= 2^-16; M below is max(|sin a|, |cos a * b|) for
// the sine and 1 for the cosine, and the result is at least M / 2.2):
// - the argument: 2^-98.2 relative, and both derivatives are at most 1 in
//   relative terms (x cot x <= 1, x tan x <= 1 for x <= 0.8);
// - the table: 2^-106;
// - truncation: sin b stops before b^9/9! (< 2^-82 |b|), cos b before
//   b^8/8! (< 2^-79);
// - sin b - b.hi = b.lo + b.hi*b2*PS(b2) - b2*b.lo/2 with PS = -1/6 + ...:
//   the polynomial term is at most 2^-18.58 |b| and carries at most six
//   roundings (2^-50.4), the sum one more: 2^-68.7 |b|;
// - cos b - 1 = b2*PC(b2) - b.hi*b.lo, at most 2^-17, four roundings of
//   that size: 2^-68 absolute;
// - the addition theorem: the leading product and sum are exact (two_product,
//   two_sum); the small tail terms are added first, so the roundings that
//   count are those of the two correction products and of the last two
//   additions, each at most 2^-53 * 2^-16.4 M: together 2^-68.3 M.
// Total at most 2^-66.6 M, i.e. 2^-65.4 of the result; 2^-64 is used.
constexpr double FAST_RELATIVE_ERROR = 0x1p-64;

struct CosSin {
    DoubleDouble cosine;
    DoubleDouble sine;
};

CosSin fast_cos_sin(DoubleDouble x)
{
    const int i = static_cast<int>(nearest_integer(x.hi * TABLE_STEPS));
    const TableEntry& entry = ANGLE_TABLE[static_cast<std::size_t>(i)];
    // Exact: for i >= 1, x.hi lies within 1/256 of i/128 >= 1/128 (Sterbenz).
    const double b_hi = x.hi - static_cast<double>(i) / TABLE_STEPS;
    const double b_lo = x.lo;
    const double b2 = b_hi * b_hi;

    // sin b = b + b^3 (-1/6 + b^2/120 - b^4/5040), with the b.lo part of b^3
    // kept to first order; cos b = 1 - b^2/2 + b^4/24 - b^6/720, likewise.
    const double sine_poly = -1.0 / 6.0 + b2 * (1.0 / 120.0 - b2 * (1.0 / 5040.0));
    const double sine_b_rest = b_lo + ((b_hi * b2) * sine_poly - 0.5 * b2 * b_lo);
    const double cosine_poly = -0.5 + b2 * (1.0 / 24.0 - b2 * (1.0 / 720.0));
    const double cosine_b_rest = b2 * cosine_poly - b_hi * b_lo;

    // sin(a + b) = sin a + cos a * b.hi + [sin a (cos b - 1) + cos a (sin b - b.hi)]
    const DoubleDouble sine_product = two_product(entry.cos_hi, b_hi);
    const DoubleDouble sine_head = two_sum(entry.sin_hi, sine_product.hi);
    double sine_tail = sine_head.lo + sine_product.lo + entry.sin_lo + entry.cos_lo * b_hi;
    sine_tail = sine_tail + (entry.cos_hi + entry.cos_lo) * sine_b_rest;
    sine_tail = sine_tail + (entry.sin_hi + entry.sin_lo) * cosine_b_rest;

    // cos(a + b) = cos a - sin a * b.hi + [cos a (cos b - 1) - sin a (sin b - b.hi)]
    const DoubleDouble cosine_product = two_product(entry.sin_hi, b_hi);
    const DoubleDouble cosine_head = two_sum(entry.cos_hi, -cosine_product.hi);
    double cosine_tail = cosine_head.lo - cosine_product.lo + entry.cos_lo - entry.sin_lo * b_hi;
    cosine_tail = cosine_tail - (entry.sin_hi + entry.sin_lo) * sine_b_rest;
    cosine_tail = cosine_tail + (entry.cos_hi + entry.cos_lo) * cosine_b_rest;

    return {fast_two_sum(cosine_head.hi, cosine_tail), fast_two_sum(sine_head.hi, sine_tail)};
}

// The nearest double to a positive value known as y.hi + y.lo (|y.lo| <=
// ulp(y.hi)/2) within relative_error, if the error bound decides it: the
// exact value lies in [y.hi + (y.lo - margin), y.hi + (y.lo + margin)]
// (margin is twice the bound; the roundings of y.lo +- margin are below
// 2^-105 y.hi), rounding to nearest is monotonic, so if both ends round to
// the same double, so does the exact value.
bool round_double_double(DoubleDouble y, double relative_error, double& rounded)
{
    const double margin = y.hi * (2.0 * relative_error);
    const double low = y.hi + (y.lo - margin);
    const double high = y.hi + (y.lo + margin);
    rounded = low;
    return low == high;
}

// ---------------------------------------------------------------------------
// Second phase, for the values the fast one leaves open: the same reduction
// to x = a + b, but every step in double-double arithmetic.

// 1/6, 1/120 and 1/24 as double-doubles (the later coefficients are needed to
// 53 bits only: b^6/5040 and b^6/720 are below 2^-57 |b| and 2^-57).
constexpr DoubleDouble ONE_SIXTH = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr DoubleDouble ONE_120TH = {0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr DoubleDouble ONE_24TH = {0x1.5555555555555p-5, 0x1.5555555555555p-59};

// Error of the second phase, relative to the exact value: the argument
// 2^-98.2; sin b = b + b*b2*PS and cos b = 1 + b2*PC each end in one
// double-double sum and product (2^-103 + 3 * 2^-106 < 2^-102.4 of the
// value; the steps before them weigh at most 2^-17 of it), plus truncation
// (sin b before b^11/11!, below 2^-105 |b|; cos b before b^10/10!, below
// 2^-101.8): at most 2^-101.1 for either; the addition theorem multiplies
// them by the table values (2^-106 each) in two products (2^-103) and adds
// them (3 * 2^-106): at most 2^-100.6 of the sum of the magnitudes of its
// two terms, which is at most 4.4 times the result (see the fast phase), so
// 2^-98.5 of the result. Together below 2^-97.3; 2^-96 is used.
constexpr double PRECISE_RELATIVE_ERROR = 0x1p-96;

CosSin precise_cos_sin(DoubleDouble x)
{
    const int i = static_cast<int>(nearest_integer(x.hi * TABLE_STEPS));
    const TableEntry& entry = ANGLE_TABLE[static_cast<std::size_t>(i)];
    const DoubleDouble b = two_sum(x.hi - static_cast<double>(i) / TABLE_STEPS, x.lo);
    const DoubleDouble b2 = multiply(b, b);

    // sin b = b + b * b2 * (-1/6 + b2 * (1/120 + b2 * (-1/5040 + b2/362880)))
    const double sine_inner = -1.0 / 5040.0 + b2.hi * (1.0 / 362880.0);
    DoubleDouble sine_poly = add(ONE_120TH, multiply(b2, {sine_inner, 0.0}));
    sine_poly = add(negate(ONE_SIXTH), multiply(b2, sine_poly));
    const DoubleDouble sine_b = add(b, multiply(multiply(b, b2), sine_poly));

    // cos b = 1 + b2 * (-1/2 + b2 * (1/24 + b2 * (-1/720 + b2/40320)))
    const double cosine_inner = -1.0 / 720.0 + b2.hi * (1.0 / 40320.0);
    DoubleDouble cosine_poly = add(ONE_24TH, multiply(b2, {cosine_inner, 0.0}));
    cosine_poly = add({-0.5, 0.0}, multiply(b2, cosine_poly));
    const DoubleDouble cosine_b = add({1.0, 0.0}, multiply(b2, cosine_poly));

    const DoubleDouble sin_a = {entry.sin_hi, entry.sin_lo};
    const DoubleDouble cos_a = {entry.cos_hi, entry.cos_lo};
    return {add(multiply(cos_a, cosine_b), negate(multiply(sin_a, sine_b))),
            add(multiply(sin_a, cosine_b), multiply(cos_a, sine_b))};
}

// ---------------------------------------------------------------------------
// Accurate phase: fixed point with balanced base-2^24 digits held in doubles,
// value = sum digit[k] * 2^(-24k). After normalising, |digit[k]| <= 2^23 for
// k >= 1 and digit[0] is the integer part (at most 2 here). Every digit
// operation below is exact: products are below 2^46, sums of up to 41 of them
// below 2^52.

constexpr int MAX_DIGITS = 40;
constexpr double DIGIT_BASE = 16777216.0;  // 2^24
constexpr double INVERSE_DIGIT_BASE = 1.0 / DIGIT_BASE;

using Digits = std::array<double, MAX_DIGITS>;

std::size_t slot(int k)
{
    return static_cast<std::size_t>(k);
}

// Carries from the last digit to the first: same value, balanced digits.
void normalise(Digits& a, int n)
{
    for (int k = n - 1; k > 0; --k) {
        const double carry = nearest_integer(a[slot(k)] * INVERSE_DIGIT_BASE);
        a[slot(k)] = a[slot(k)] - carry * DIGIT_BASE;
        a[slot(k - 1)] = a[slot(k - 1)] + carry;
    }
}

// v exactly, provided its lowest set bit is at least 2^(-24(n-1)) (true here:
// theta >= 2^-27 ends at or above 2^-80, a result >= 2^-55 at or above 2^-108,
// and n >= 8 digits reach 2^-168).
Digits from_double(double v, int n)
{
    Digits a{};
    a[0] = nearest_integer(v);
    double rest = v - a[0];
    for (int k = 1; k < n; ++k) {
        rest = rest * DIGIT_BASE;
        a[slot(k)] = nearest_integer(rest);
        rest = rest - a[slot(k)];
    }
    return a;
}

// a * b for normalised a and b. Digits of weight 2^(-24n) are rounded into
// the last one (error at most 2^(-24n + 23)); lower ones are dropped (at most
// n * 2^46 * 2^(-24(n+1)) * (1 + 2^-23) < 2^(-24n + 27.4) for n <= 40).
// Error below 2^(-24n + 28).
Digits multiply(const Digits& a, const Digits& b, int n)
{
    Digits c{};
    for (int m = 0; m < n; ++m) {
        double sum = 0.0;
        for (int k = 0; k <= m; ++k) {
            sum = sum + a[slot(k)] * b[slot(m - k)];
        }
        c[slot(m)] = sum;
    }
    double below = 0.0;
    for (int k = 1; k < n; ++k) {
        below = below + a[slot(k)] * b[slot(n - k)];
    }
    c[slot(n - 1)] = c[slot(n - 1)] + nearest_integer(below * INVERSE_DIGIT_BASE);
    normalise(c, n);
    return c;
}

// a / divisor for normalised a and 2 <= divisor <= 400, by long division;
// the remainder after the last digit is dropped: error at most 2^(-24n + 24).
void divide(Digits& a, double divisor, int n)
{
    double remainder = 0.0;
    for (int k = 0; k < n; ++k) {
        // |remainder| <= divisor/2 + tiny, so current < 2^33: all exact.
        const double current = remainder * DIGIT_BASE + a[slot(k)];
        const double quotient = nearest_integer(current / divisor);
        remainder = current - quotient * divisor;
        a[slot(k)] = quotient;
    }
    normalise(a, n);
}

// Sign of a normalised number: that of its first nonzero digit, since the
// digits after it add up to less than half a unit of it.
int sign(const Digits& a, int n)
{
    for (int k = 0; k < n; ++k) {
        if (a[slot(k)] != 0.0) {
            return a[slot(k)] > 0.0 ? 1 : -1;
        }
    }
    return 0;
}

bool is_zero(const Digits& a, int n)
{
    return sign(a, n) == 0;
}

// |a| as a double, to within a few units in the last place.
double magnitude(const Digits& a, int n)
{
    double weight = 1.0;
    double value = 0.0;
    for (int k = 0; k < n; ++k) {
        value = value + a[slot(k)] * weight;
        weight = weight * INVERSE_DIGIT_BASE;
    }
    return value < 0.0 ? -value : value;
}

// Total error of the accurate cosine and sine with n digits: the reduction
// (7 times the digits of pi/2 left out, below 2^(-24n + 26), passed on with
// factor at most 1), each series term (error e_k <= e_(k-1) * x/k +
// multiply and divide errors, x/k <= 0.4, so e_k < 2^(-24n + 28) / 0.6 <
// 2^(-24n + 29)), at most 400 terms summed (2^(-24n + 37.7)), and the terms
// not summed once the computed term is zero (below 2^(-24n + 30)). All
// below 2^(-24n + 38).
double accurate_error(int n)
{
    double bound = 0x1p38;
    for (int k = 0; k < n; ++k) {
        bound = bound * INVERSE_DIGIT_BASE;
    }
    return bound;
}

constexpr int MAX_TERMS = 400;

// cos x and sin x for x = |theta - q*pi/2|, by their Taylor series.
void accurate_cos_sin(double theta, int q, int n, Digits& cosine, Digits& sine)
{
    Digits x = from_double(theta, n);
    for (int k = 0; k < n; ++k) {
        x[slot(k)] = x[slot(k)] - static_cast<double>(q) * PI_OVER_2_DIGITS[slot(k)];
    }
    normalise(x, n);
    if (sign(x, n) < 0) {
        for (int k = 0; k < n; ++k) {
            x[slot(k)] = -x[slot(k)];
        }
    }
    cosine = Digits{};
    cosine[0] = 1.0;
    sine = x;
    Digits term = x;  // x^k / k!
    for (int k = 2; k <= MAX_TERMS && !is_zero(term, n); ++k) {
        term = multiply(term, x, n);
        divide(term, static_cast<double>(k), n);
        Digits& sum = (k % 2 == 0) ? cosine : sine;
        const double term_sign = (k % 4 < 2) ? 1.0 : -1.0;  // k = 2, 3: minus
        for (int d = 0; d < n; ++d) {
            sum[slot(d)] = sum[slot(d)] + term_sign * term[slot(d)];
        }
        normalise(sum, n);
    }
}

// The next double after a positive normal y, upwards or downwards.
double neighbour(double y, int direction)
{
    const std::uint64_t bits = double_bits(y);
    return double_from_bits(direction > 0 ? bits + 1U : bits - 1U);
}

// Rounds a positive value v, known to within `error`, given a double guess
// within one unit in the last place of it. Returns false if a midpoint lies
// within the error (after setting `rounded` to the more likely double).
bool round_accurate(const Digits& v, double guess, double error, int n, double& rounded)
{
    Digits distance = v;
    const Digits guess_digits = from_double(guess, n);
    for (int k = 0; k < n; ++k) {
        distance[slot(k)] = distance[slot(k)] - guess_digits[slot(k)];
    }
    normalise(distance, n);
    const int direction = sign(distance, n) >= 0 ? 1 : -1;
    const double other = neighbour(guess, direction);
    // 2v - (guess + other): twice the distance from the midpoint.
    const Digits other_digits = from_double(other, n);
    Digits beyond = v;
    for (int k = 0; k < n; ++k) {
        beyond[slot(k)] = 2.0 * beyond[slot(k)] - guess_digits[slot(k)] - other_digits[slot(k)];
    }
    normalise(beyond, n);
    rounded = (sign(beyond, n) * direction > 0) ? other : guess;
    // magnitude() is within a few units of 2^-53 of the exact value; the
    // factor 4 covers that and the doubling.
    return magnitude(beyond, n) > 4.0 * error;
}

constexpr std::array<int, 2> ACCURATE_DIGITS = {8, MAX_DIGITS};

// From ACCURATE_DIGITS[first] digits on. Returns the pass that decided (the
// last one, if none did).
std::size_t accurate_round(double theta, int q, std::size_t first, double& cosine, double& sine)
{
    std::size_t pass = first;
    for (; pass < ACCURATE_DIGITS.size(); ++pass) {
        const int n = ACCURATE_DIGITS[pass];
        Digits exact_cosine{};
        Digits exact_sine{};
        accurate_cos_sin(theta, q, n, exact_cosine, exact_sine);
        const double error = accurate_error(n);
        const bool cosine_decided = round_accurate(exact_cosine, cosine, error, n, cosine);
        const bool sine_decided = round_accurate(exact_sine, sine, error, n, sine);
        if (cosine_decided && sine_decided) {
            return pass;
        }
    }
    return pass - 1;
}

// ---------------------------------------------------------------------------

bool round_both(const CosSin& value, double relative_error, double& cosine, double& sine)
{
    return round_double_double(value.cosine, relative_error, cosine) &&
           round_double_double(value.sine, relative_error, sine);
}

// cos r and sin r for r = theta - q*pi/2 >= 0, correctly rounded, from the
// phase first on. Returns the phase that decided them.
CosSinPhase phases(double theta, int q, DoubleDouble r, CosSinPhase first, double& cos_r,
                   double& sin_r)
{
    const CosSin fast = fast_cos_sin(r);
    if (first == CosSinPhase::fast && round_both(fast, FAST_RELATIVE_ERROR, cos_r, sin_r)) {
        return CosSinPhase::fast;
    }
    // The accurate phase starts from the last values computed: within a unit
    // in the last place of the exact ones.
    cos_r = fast.cosine.hi;
    sin_r = fast.sine.hi;
    if (first == CosSinPhase::fast || first == CosSinPhase::double_double) {
        const CosSin precise = precise_cos_sin(r);
        if (round_both(precise, PRECISE_RELATIVE_ERROR, cos_r, sin_r)) {
            return CosSinPhase::double_double;
        }
        cos_r = precise.cosine.hi;
        sin_r = precise.sine.hi;
    }
    const std::size_t pass =
        accurate_round(theta, q, first == CosSinPhase::fixed_point_long ? 1 : 0, cos_r, sin_r);
    return pass == 0 ? CosSinPhase::fixed_point : CosSinPhase::fixed_point_long;
}

// cos theta and sin theta from cos r and sin r, theta = q*pi/2 + r (rounding
// to nearest commutes with negation).
template <typename Value>
void from_quadrant(int q, Value cos_r, Value sin_r, Value& cosine, Value& sine)
{
    switch (q % 4) {
    case 0:
        cosine = cos_r;
        sine = sin_r;
        break;
    case 1:
        cosine = negate(sin_r);
        sine = cos_r;
        break;
    case 2:
        cosine = negate(cos_r);
        sine = negate(sin_r);
        break;
    default:
        cosine = sin_r;
        sine = negate(cos_r);
        break;
    }
}

// The reduced angle |r| of theta in [2^-27, 8], its quadrant q and whether
// r was negative.
struct Reduced {
    int q;
    DoubleDouble r;
    bool negative;
};

Reduced reduced(double theta)
{
    const int q = quadrant(theta);
    DoubleDouble r = reduce(theta, q);
    const bool negative = r.hi < 0.0;
    if (negative) {
        r = negate(r);
    }
    return {q, r, negative};
}

}  // namespace

void correctly_rounded_cos_sin(double theta, double& cosine, double& sine)
{
    (void)cos_sin_from_phase(theta, CosSinPhase::fast, cosine, sine);
}

CosSinPhase cos_sin_from_phase(double theta, CosSinPhase first, double& cosine, double& sine)
{
    if (theta < 0.0) {
        const CosSinPhase decided = cos_sin_from_phase(-theta, first, cosine, sine);
        sine = -sine;
        return decided;
    }
    // Below 2^-27: sin theta lies within theta^3/6 < 2^-54.5 theta below
    // theta, closer than the midpoint below it (at least 2^-54 theta away);
    // cos theta within theta^2/2 < 2^-55 below 1, closer than the midpoint
    // 1 - 2^-54. Also gives sine = theta = +-0 for theta = +-0.
    if (theta < 0x1p-27) {
        cosine = 1.0;
        sine = theta;
        return CosSinPhase::fast;
    }

    const Reduced x = reduced(theta);
    double cos_r = 0.0;
    double sin_r = 0.0;
    const CosSinPhase decided = phases(theta, x.q, x.r, first, cos_r, sin_r);
    from_quadrant(x.q, cos_r, x.negative ? -sin_r : sin_r, cosine, sine);
    return decided;
}

PhaseValues phase_values(double theta, CosSinPhase phase)
{
    const Reduced x = reduced(theta);
    const CosSin value = phase == CosSinPhase::fast ? fast_cos_sin(x.r) : precise_cos_sin(x.r);
    DoubleDouble cosine{};
    DoubleDouble sine{};
    from_quadrant(x.q, value.cosine, x.negative ? negate(value.sine) : value.sine, cosine, sine);
    return {cosine.hi, cosine.lo, sine.hi, sine.lo};
}
