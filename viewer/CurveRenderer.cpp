#include "viewer/CurveRenderer.h"

#include "viewer/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Points far outside the image are all alike: keeping coordinates within
// this bound keeps every sum finite (a value of 1E+300 on a scale of 0..100
// is such a point).
constexpr double kFar = 1e18;

inline double Clamp(double c)
{
    if (std::isnan(c))
        return 0.0;
    return std::clamp(c, -kFar, kFar);
}

// Pixel of a twip position, as a whole number held in a double.
inline double PixelOf(double twips)
{
    // A twip count is a whole number: its fifteenth never lies near a half, so
    // multiplying by the reciprocal rounds exactly as dividing would.
    return Clamp(Chart::RoundEven(twips * (1.0 / Chart::kTwipsPerPixel)));
}

struct Mapping {
    double S = 0;
    double scale = 0; // twips per second

    explicit Mapping(const CurveSpec& spec)
        : S(spec.start)
        , scale(Chart::kAxisWidth / ((spec.end - spec.start) * 86400.0))
    {
    }
    double X(double t) const { return PixelOf(Chart::RoundEven((t - S) * 86400.0 * scale)); }
};

inline double YPixel(double v, const CurveChannel& ch)
{
    return PixelOf(Chart::ValueToY(v, ch.low, ch.high));
}

// Sets pixels of lines into an ARGB image. A line is the set of pixels of
// its major axis positions, each with the minor position rounded from the
// exact line through the two end points (a half rounds up), the same
// whichever end it is drawn from; a wider pen sets a square of that width
// around each of them.
class Canvas {
public:
    Canvas(QImage& image, QRgb colour, int width)
        : bits_(image.bits())
        , stride_(image.bytesPerLine())
        , W_(image.width())
        , H_(image.height())
        , argb_(colour | 0xFF000000u)
        , width_(std::clamp(width, 1, 3))
        , lead_(width_ / 2)
    {
    }

    void Line(double x0, double y0, double x1, double y1)
    {
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        if (std::fabs(dx) >= std::fabs(dy)) {
            if (x0 > x1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            if (x0 == x1) {
                Point(x0, y0);
                return;
            }
            Sweep(x0, y0, x1, y1, W_, H_, false);
        } else if (x0 == x1) {
            Vertical(x0, std::min(y0, y1), std::max(y0, y1));
        } else if (std::fabs(dx) == 1.0 && std::fabs(dy) <= kSmallBound) {
            // A steep step to the next column (the join of two columns'
            // samples): the rows of the first half stay in the first column.
            // The same pixels as the sweep below gives.
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            const int64_t d = int64_t(y1) - int64_t(y0);
            // Rows y0 + t with 2t < d (x1 right of x0) or 2t <= d (x1 left)
            // belong to x0, the rest to x1.
            const int64_t split = x1 > x0 ? (d + 1) / 2 : d / 2 + 1;
            Vertical(x0, y0, y0 + double(split - 1));
            Vertical(x1, y0 + double(split), y1);
        } else {
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            Sweep(y0, x0, y1, x1, H_, W_, true);
        }
    }

private:
    void Point(double x, double y)
    {
        if (x >= -width_ && x < W_ + width_ && y >= -width_ && y < H_ + width_)
            Stamp(int(x), int(y));
    }

    // A column of pixels from y0 down to y1 (y0 < y1).
    void Vertical(double x, double y0, double y1)
    {
        if (x < -width_ || x >= W_ + width_)
            return;
        const int from = int(std::max(y0, double(-width_)));
        const int to = int(std::min(y1, double(H_ - 1 + width_)));
        if (width_ == 1) {
            const int top = std::max(from, 0);
            const int bottom = std::min(to, H_ - 1);
            uchar* p = bits_ + qsizetype(top) * stride_ + qsizetype(x) * qsizetype(sizeof(QRgb));
            for (int y = top; y <= bottom; ++y, p += stride_)
                *reinterpret_cast<QRgb*>(p) = argb_;
            return;
        }
        for (int y = from; y <= to; ++y)
            Stamp(int(x), y);
    }

    // a: the major axis (a0 < a1), b: the minor one; majorSize / minorSize
    // are the image's extent along each.
    void Sweep(double a0, double b0, double a1, double b1, int majorSize, int minorSize, bool steep)
    {
        const double from = std::max(a0, double(-width_));
        const double to = std::min(a1, double(majorSize - 1 + width_));
        if (from > to)
            return;
        const int first = int(from);
        const int last = int(to);
        auto put = [&](int a, int64_t b) {
            if (b < -width_ || b >= minorSize + width_)
                return;
            if (steep)
                Stamp(int(b), a);
            else
                Stamp(a, int(b));
        };
        const bool exact = std::fabs(a0) <= kExactBound && std::fabs(a1) <= kExactBound
                           && std::fabs(b0) <= kExactBound && std::fabs(b1) <= kExactBound;
        if (!exact) {
            for (int a = first; a <= last; ++a)
                put(a, int64_t(MinorApprox(a, a0, b0, a1, b1)));
            return;
        }
        // b(a) = b0 + floor((2 (a - a0) db + d) / 2d), stepped without a
        // division: q and r are that quotient and remainder.
        const int64_t d = int64_t(a1) - int64_t(a0);
        const int64_t db = int64_t(b1) - int64_t(b0);
        int64_t q, r;
        if (std::fabs(a0) <= kSmallBound && std::fabs(a1) <= kSmallBound && std::fabs(b0) <= kSmallBound
            && std::fabs(b1) <= kSmallBound) {
            const int64_t n = (int64_t(first) - int64_t(a0)) * 2 * db + d;
            q = n / (2 * d);
            r = n % (2 * d);
        } else {
            const __int128 n = __int128(int64_t(first) - int64_t(a0)) * 2 * db + d;
            q = int64_t(n / (2 * d));
            r = int64_t(n % (2 * d));
        }
        if (r < 0) {
            r += 2 * d;
            --q;
        }
        int64_t b = int64_t(b0) + q;
        int64_t rem = r;
        const int64_t twoD = 2 * d;
        const int64_t twoDb = 2 * db;
        for (int a = first; a <= last; ++a) {
            put(a, b);
            rem += twoDb;
            if (rem >= twoD) {
                rem -= twoD;
                ++b;
            } else if (rem < 0) {
                rem += twoD;
                --b;
            }
        }
    }

    static constexpr double kExactBound = 1099511627776.0; // 2^40
    static constexpr double kSmallBound = 536870912.0;     // 2^29: products stay within 64 bits

    static double MinorApprox(int a, double a0, double b0, double a1, double b1)
    {
        const long double t = (static_cast<long double>(a) - a0) / (static_cast<long double>(a1) - a0);
        return double(std::floor(static_cast<long double>(b0) + t * (static_cast<long double>(b1) - b0) + 0.5L));
    }

    void Stamp(int x, int y)
    {
        if (width_ == 1) {
            if (unsigned(x) < unsigned(W_) && unsigned(y) < unsigned(H_))
                reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_)[x] = argb_;
            return;
        }
        for (int oy = 0; oy < width_; ++oy) {
            const int py = y - lead_ + oy;
            if (py < 0 || py >= H_)
                continue;
            QRgb* line = reinterpret_cast<QRgb*>(bits_ + qsizetype(py) * stride_);
            for (int ox = 0; ox < width_; ++ox) {
                const int px = x - lead_ + ox;
                if (px >= 0 && px < W_)
                    line[px] = argb_;
            }
        }
    }

    uchar* bits_;
    qsizetype stride_;
    int W_, H_;
    QRgb argb_;
    int width_;
    int lead_;
};

// From v[i] (a value) up to the first missing value before end: the lowest
// and highest value; returns where the run stopped. Two values a step keep
// the comparisons from waiting on each other.
int ScanRun(const double* v, int i, int end, double& lo, double& hi)
{
    double lo0 = v[i], hi0 = lo0, lo1 = lo0, hi1 = lo0;
    for (++i; i + 1 < end; i += 2) {
        const double a = v[i];
        const double b = v[i + 1];
        if (a == NO_VALUE || b == NO_VALUE)
            break;
        lo0 = a < lo0 ? a : lo0;
        hi0 = a > hi0 ? a : hi0;
        lo1 = b < lo1 ? b : lo1;
        hi1 = b > hi1 ? b : hi1;
    }
    for (; i < end; ++i) {
        const double a = v[i];
        if (a == NO_VALUE)
            break;
        lo0 = a < lo0 ? a : lo0;
        hi0 = a > hi0 ? a : hi0;
    }
    lo = lo1 < lo0 ? lo1 : lo0;
    hi = hi1 > hi0 ? hi1 : hi0;
    return i;
}

bool Drawable(const CurveChannel& ch)
{
    return ch.enabled && Chart::ScaleUsable(ch.low, ch.high) && std::isfinite(ch.high - ch.low);
}

void Prepare(QImage& image)
{
    if (image.size() != QSize(Chart::PlotPixelWidth(), Chart::PlotPixelHeight())
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = NewCurveImage();
    else
        image.fill(Qt::transparent);
}

} // namespace

QImage NewCurveImage()
{
    QImage image(Chart::PlotPixelWidth(), Chart::PlotPixelHeight(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void RenderCurvesEverySegment(QImage& image, const SampleStore& store, const CurveSpec& spec)
{
    Prepare(image);
    if (!Chart::TimeWindowUsable(spec.start, spec.end))
        return;
    const Mapping map(spec);
    const int n = store.SampleCount();
    for (int ch = 1; ch <= kViewerChannels; ++ch) {
        const CurveChannel& c = spec.channels[size_t(ch - 1)];
        if (!Drawable(c))
            continue;
        Canvas canvas(image, c.colour, spec.width);
        const std::vector<double>& v = store.SampleValue(ch);
        for (int i = 1; i < n; ++i) {
            if (v[size_t(i - 1)] == NO_VALUE || v[size_t(i)] == NO_VALUE)
                continue;
            canvas.Line(map.X(store.SampleTime[size_t(i - 1)]), YPixel(v[size_t(i - 1)], c),
                        map.X(store.SampleTime[size_t(i)]), YPixel(v[size_t(i)], c));
        }
    }
}

void RenderCurves(QImage& image, const SampleStore& store, const CurveSpec& spec)
{
    Prepare(image);
    if (!Chart::TimeWindowUsable(spec.start, spec.end))
        return;
    const int n = store.SampleCount();
    if (n < 2)
        return;
    const Mapping map(spec);
    const int margin = std::clamp(spec.width, 1, 3);
    const int colLo = -margin;
    const int colHi = image.width() - 1 + margin;

    // bounds[c - colLo]: the first sample whose column is c or further right.
    const std::vector<double>& t = store.SampleTime;
    // The columns are found from left to right, each by a search that
    // gallops from the last one: a few steps a column, however many samples
    // lie outside the image or inside one column.
    std::vector<int> bounds(size_t(colHi - colLo + 2));
    int from = int(std::partition_point(t.begin(), t.end(), [&](double time) { return map.X(time) < colLo; }) - t.begin());
    for (int c = colLo; c <= colHi + 1; ++c) {
        int step = 1;
        int hi = from;
        while (hi < n && map.X(t[size_t(hi)]) < c) {
            from = hi + 1;
            hi = from + step;
            step *= 2;
            if (hi > n)
                hi = n;
        }
        from = int(std::partition_point(t.begin() + from, t.begin() + hi, [&](double time) { return map.X(time) < c; })
                   - t.begin());
        bounds[size_t(c - colLo)] = from;
    }
    const int first = bounds.front();
    const int last = bounds.back(); // first sample right of the image

    for (int ch = 1; ch <= kViewerChannels; ++ch) {
        const CurveChannel& spec_ch = spec.channels[size_t(ch - 1)];
        if (!Drawable(spec_ch))
            continue;
        Canvas canvas(image, spec_ch.colour, spec.width);
        const std::vector<double>& v = store.SampleValue(ch);

        // The run: consecutive samples with a value in one column.
        bool have = false;
        double runX = 0, runLastValue = 0, runMin = 0, runMax = 0;
        int runLength = 0;
        auto flush = [&] {
            if (have && runLength >= 2)
                canvas.Line(runX, YPixel(runMin, spec_ch), runX, YPixel(runMax, spec_ch));
        };
        auto start = [&](double x, double value) {
            have = true;
            runX = x;
            runLastValue = runMin = runMax = value;
            runLength = 1;
        };
        auto joinTo = [&](double x, double value) {
            // From the last point of the run to a point of another column.
            flush();
            canvas.Line(runX, YPixel(runLastValue, spec_ch), x, YPixel(value, spec_ch));
            start(x, value);
        };

        if (first > 0 && v[size_t(first - 1)] != NO_VALUE)
            start(map.X(t[size_t(first - 1)]), v[size_t(first - 1)]);
        for (int c = colLo; c <= colHi; ++c) {
            const int end = bounds[size_t(c - colLo + 1)];
            int i = bounds[size_t(c - colLo)];
            while (i < end) {
                if (v[size_t(i)] == NO_VALUE) {
                    flush();
                    have = false;
                    ++i;
                    continue;
                }
                // The samples up to the next missing value: one pass finds
                // their lowest and highest value; they are one run.
                const int from = i;
                double lo, hi;
                i = ScanRun(v.data(), i, end, lo, hi);
                if (have)
                    joinTo(c, v[size_t(from)]);
                else
                    start(c, v[size_t(from)]);
                runLastValue = v[size_t(i - 1)];
                runMin = lo;
                runMax = hi;
                runLength = i - from;
            }
        }
        if (have && last < n && v[size_t(last)] != NO_VALUE)
            joinTo(map.X(t[size_t(last)]), v[size_t(last)]);
        flush();
    }
}
