// Measurement helpers for offline renders: magnitude spectrum, spectral peaks, autocorrelation pitch, levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace testkit {

// `frames` samples of a mono model whose render_frame() returns one float.
template <class Model>
std::vector<float> render(Model& m, std::size_t frames) {
    std::vector<float> out(frames);
    for (auto& v : out) v = m.render_frame();
    return out;
}

// Distance from ref to f in cents.
inline double cents(double f, double ref) { return 1200.0 * std::log2(f / ref); }

inline double rms(const std::vector<float>& x, std::size_t begin = 0, std::size_t end = 0) {
    if (end == 0 || end > x.size()) end = x.size();
    if (begin >= end) return 0.0;
    double s = 0.0;
    for (std::size_t i = begin; i < end; ++i) s += double(x[i]) * x[i];
    return std::sqrt(s / double(end - begin));
}

inline double peak_abs(const std::vector<float>& x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, double(std::fabs(v)));
    return p;
}

inline bool all_finite(const std::vector<float>& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

namespace detail {

// exp(-2 pi i j / N) for j < N/2, for the largest N asked so far on this thread; a size n up to N
// reads every (N / n)-th entry.
inline const std::vector<std::complex<double>>& twiddles(std::size_t n) {
    thread_local std::vector<std::complex<double>> w;
    if (2 * w.size() < n) {
        w.resize(n / 2);
        for (std::size_t j = 0; j < n / 2; ++j) w[j] = std::polar(1.0, -2.0 * M_PI * double(j) / double(n));
    }
    return w;
}

}  // namespace detail

// In-place radix-2 FFT; size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    if (n < 2) return;
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const auto& w = detail::twiddles(n);
    const std::size_t stride = 2 * w.size() / n;
    double* d = reinterpret_cast<double*>(a.data());  // re, im pairs
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t half = len / 2, step = (n / len) * stride;
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = w[k * step].real(), wi = w[k * step].imag();
                double* u = d + 2 * (i + k);
                double* v = d + 2 * (i + k + half);
                const double vr = v[0] * wr - v[1] * wi, vi = v[0] * wi + v[1] * wr;
                v[0] = u[0] - vr;
                v[1] = u[1] - vi;
                u[0] += vr;
                u[1] += vi;
            }
        }
    }
}

// Hann-windowed magnitude spectrum of x[begin, begin+len), zero-padded to at least `min_size`.
struct Spectrum {
    std::vector<double> mag;  // bins 0..N/2
    double bin_hz = 0.0;

    double freq_of(std::size_t bin) const { return double(bin) * bin_hz; }

    // Magnitude at the bin nearest to hz (max over +-1 bin).
    double at(double hz) const {
        if (mag.empty() || bin_hz <= 0) return 0.0;
        long b = std::lround(hz / bin_hz);
        double m = 0.0;
        for (long k = b - 1; k <= b + 1; ++k)
            if (k >= 0 && std::size_t(k) < mag.size()) m = std::max(m, mag[std::size_t(k)]);
        return m;
    }

    // Strongest peak between lo and hi Hz, refined by parabolic interpolation.
    double peak_hz(double lo, double hi) const {
        std::size_t b0 = std::size_t(std::max(1.0, std::floor(lo / bin_hz)));
        std::size_t b1 = std::min(mag.size() - 2, std::size_t(std::ceil(hi / bin_hz)));
        std::size_t best = b0;
        for (std::size_t b = b0; b <= b1; ++b)
            if (mag[b] > mag[best]) best = b;
        return refine(best);
    }

    // Local maxima above `floor_ratio` of the strongest bin, strongest first.
    std::vector<double> peaks(std::size_t count, double floor_ratio = 0.01, double lo = 20.0) const {
        double top = 0.0;
        for (double m : mag) top = std::max(top, m);
        std::vector<std::size_t> idx;
        for (std::size_t b = 2; b + 2 < mag.size(); ++b) {
            if (freq_of(b) < lo) continue;
            if (mag[b] > mag[b - 1] && mag[b] >= mag[b + 1] && mag[b] > floor_ratio * top) idx.push_back(b);
        }
        std::sort(idx.begin(), idx.end(), [&](auto a, auto b) { return mag[a] > mag[b]; });
        if (idx.size() > count) idx.resize(count);
        std::vector<double> out;
        for (auto b : idx) out.push_back(refine(b));
        return out;
    }

    double refine(std::size_t b) const {
        if (b == 0 || b + 1 >= mag.size()) return freq_of(b);
        double a = std::log(mag[b - 1] + 1e-30), c = std::log(mag[b] + 1e-30), d = std::log(mag[b + 1] + 1e-30);
        double den = a - 2.0 * c + d;
        double off = den != 0.0 ? 0.5 * (a - d) / den : 0.0;
        return (double(b) + std::clamp(off, -0.5, 0.5)) * bin_hz;
    }
};

inline Spectrum spectrum(const std::vector<float>& x, double sample_rate, std::size_t begin = 0,
                         std::size_t len = 0, std::size_t min_size = 1 << 16) {
    if (len == 0 || begin + len > x.size()) len = x.size() > begin ? x.size() - begin : 0;
    std::size_t n = 4;
    while (n < std::max(len, min_size)) n <<= 1;
    // The real input as n/2 complex pairs (even samples real, odd imaginary), one transform of half
    // the size, then split into the spectrum of the n real samples.
    const std::size_t m = n / 2;
    std::vector<std::complex<double>> z(m);
    // Hann window; its cosine turns by a fixed step, set afresh every 1024 samples.
    const double step = 2.0 * M_PI / double(len > 1 ? len - 1 : 1);
    const std::complex<double> turn = std::polar(1.0, step);
    std::complex<double> c;
    for (std::size_t i = 0; i < len; ++i) {
        c = i % 1024 == 0 ? std::polar(1.0, step * double(i)) : std::complex<double>(c.real() * turn.real() - c.imag() * turn.imag(),
                                                                                     c.real() * turn.imag() + c.imag() * turn.real());
        const double v = double(x[begin + i]) * (0.5 - 0.5 * c.real());
        if (i % 2 == 0) z[i / 2].real(v);
        else z[i / 2].imag(v);
    }
    fft(z);
    const auto& tw = detail::twiddles(n);
    const std::size_t stride = 2 * tw.size() / n;
    Spectrum s;
    s.bin_hz = sample_rate / double(n);
    s.mag.resize(m + 1);
    s.mag[0] = std::fabs(z[0].real() + z[0].imag());
    s.mag[m] = std::fabs(z[0].real() - z[0].imag());
    for (std::size_t k = 1; k < m; ++k) {
        // even = (z[k] + conj z[m-k]) / 2, odd = (z[k] - conj z[m-k]) / 2i, bin k = even + odd * tw
        const double ar = z[k].real(), ai = z[k].imag(), br = z[m - k].real(), bi = -z[m - k].imag();
        const double er = 0.5 * (ar + br), ei = 0.5 * (ai + bi), orr = 0.5 * (ai - bi), oi = -0.5 * (ar - br);
        const double tr = tw[k * stride].real(), ti = tw[k * stride].imag();
        const double re = er + orr * tr - oi * ti, im = ei + orr * ti + oi * tr;
        s.mag[k] = std::sqrt(re * re + im * im);
    }
    return s;
}

// Power and power-weighted mean frequency of the bins between lo and hi Hz.
struct Cluster {
    double power = 0.0, mean_hz = 0.0;
};

inline Cluster cluster(const Spectrum& s, double lo, double hi) {
    Cluster c;
    double sf = 0.0;
    const std::size_t b0 = std::size_t(std::max(1.0, std::ceil(lo / s.bin_hz)));
    const std::size_t b1 = std::min(s.mag.size() - 1, std::size_t(std::floor(hi / s.bin_hz)));
    for (std::size_t b = b0; b <= b1; ++b) {
        const double p = s.mag[b] * s.mag[b];
        c.power += p;
        sf += p * s.freq_of(b);
    }
    c.mean_hz = c.power > 0.0 ? sf / c.power : 0.5 * (lo + hi);
    return c;
}

// Pitch of a note heard as a tone, in cents from `hz`, from a spectrum of a window `seconds` long.
// Partials within 45 cents of a target (or within the window's resolution, if wider) count as one:
// a symmetric chorus or beating pair weighs in at its centre, a detuned second oscillator farther
// off is a voice of its own. With `series` the clusters on the first eight harmonics of hz are
// weighed by their power (a note whose looped fundamental beats near a null is heard by its
// harmonics); else the strongest cluster on one of the note's octaves (down to three below) is
// the pitch (spectra whose upper partials are stretched on purpose). The octave of a series is
// the highest one holding a twentieth of the power.
inline double tone_cents(const Spectrum& s, double hz, double seconds, bool series) {
    auto around = [&](double f) {
        const double half = std::max(f * (std::exp2(45.0 / 1200.0) - 1.0), 2.0 / seconds);
        return cluster(s, f - half, f + half);
    };
    const double top = 0.9 * s.bin_hz * double(s.mag.size() - 1);  // 0.9 of Nyquist
    if (!series) {
        Cluster best;
        double at = hz;
        for (int j = 0; j >= -3; --j) {
            const double f = hz * std::exp2(j);
            if (f < 16.0) break;
            const Cluster c = around(f);
            if (c.power > best.power) best = c, at = f;
        }
        return cents(best.mean_hz, at);
    }
    double total = 0.0;
    for (double m : s.mag) total += m * m;
    double result = 0.0;
    for (int j = 0; j >= -3; --j) {
        const double f0 = hz * std::exp2(j);
        double power = 0.0, weighed = 0.0;
        for (int k = 1; k <= 8 && k * f0 < top; ++k) {
            const Cluster c = around(k * f0);
            power += c.power;
            weighed += c.power * cents(c.mean_hz, k * f0);
        }
        result = power > 0.0 ? weighed / power : 0.0;
        if (power > 0.05 * total) break;
    }
    return result;
}

// Period of a tone, in cents from `hz`, from the autocorrelation of its partials up to `band_hz`
// (weighed by power, taken from the spectrum). The autocorrelation peaks at every whole number of
// periods; the peak within 60 cents of four periods (or of the multiple of four nearest 4 ms, for
// high notes) is read, so a tone that repeats at the note, an octave or two octaves below it (an FM
// tone on a grid of a half or a quarter of the note) peaks there alike. `clarity` is the
// autocorrelation at that peak: 1 for a tone that repeats exactly, near 0 for noise.
struct Periodicity {
    double cents = 0.0, clarity = 0.0;
};

inline Periodicity periodicity(const Spectrum& s, double hz, double band_hz = 5000.0) {
    const std::size_t top = std::min(s.mag.size() - 1, std::size_t(band_hz / s.bin_hz));
    double total = 0.0;
    for (std::size_t b = 1; b <= top; ++b) total += s.mag[b] * s.mag[b];
    if (total <= 0.0) return {};
    auto r = [&](double lag) {  // seconds
        const std::complex<double> step = std::polar(1.0, 2.0 * M_PI * s.bin_hz * lag);
        std::complex<double> w = step;
        double sum = 0.0;
        for (std::size_t b = 1; b <= top; ++b, w *= step) sum += s.mag[b] * s.mag[b] * w.real();
        return sum / total;
    };
    const double period = 1.0 / hz;
    const double lag = 4.0 * period * std::max(1.0, std::round(0.004 / (4.0 * period)));
    // Coarse steps of 2 cents, finer than the autocorrelation's own ripple, then a golden section.
    double best = -2.0, at = 0.0;
    for (double c = -60.0; c <= 60.0; c += 2.0) {
        const double v = r(lag * std::exp2(c / 1200.0));
        if (v > best) best = v, at = c;
    }
    double lo = at - 2.0, hi = at + 2.0;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c1 = hi - g * (hi - lo), c2 = lo + g * (hi - lo);
    double v1 = r(lag * std::exp2(c1 / 1200.0)), v2 = r(lag * std::exp2(c2 / 1200.0));
    for (int i = 0; i < 24; ++i) {
        if (v1 > v2) {
            hi = c2, c2 = c1, v2 = v1, c1 = hi - g * (hi - lo);
            v1 = r(lag * std::exp2(c1 / 1200.0));
        } else {
            lo = c1, c1 = c2, v1 = v2, c2 = lo + g * (hi - lo);
            v2 = r(lag * std::exp2(c2 / 1200.0));
        }
    }
    const double c = 0.5 * (lo + hi);
    // A peak at a longer lag is a longer period: a lower pitch.
    return {-c, r(lag * std::exp2(c / 1200.0))};
}

// Fundamental by normalised autocorrelation between fmin and fmax; 0 when no clear period.
inline double autocorr_pitch(const std::vector<float>& x, double sample_rate, double fmin, double fmax,
                             std::size_t begin = 0, std::size_t len = 0) {
    if (len == 0 || begin + len > x.size()) len = x.size() > begin ? x.size() - begin : 0;
    const std::size_t lag_min = std::size_t(sample_rate / fmax), lag_max = std::size_t(sample_rate / fmin);
    if (len < 2 * lag_max + 2) return 0.0;
    const std::size_t n = len - lag_max - 1;  // lags run to lag_max + 1
    const float* p = x.data() + begin;
    double e0 = 0.0, e1 = 0.0;  // energies of p[0, n) and of p[lag, lag + n), slid along with the lag
    for (std::size_t i = 0; i < n; ++i) {
        e0 += double(p[i]) * p[i];
        e1 += double(p[i + lag_min]) * p[i + lag_min];
    }
    std::vector<double> r(lag_max + 2, 0.0);
    double best = 0.0;
    for (std::size_t lag = lag_min; lag <= lag_max + 1; ++lag) {
        if (lag > lag_min) e1 += double(p[lag - 1 + n]) * p[lag - 1 + n] - double(p[lag - 1]) * p[lag - 1];
        double s[4] = {};  // four sums in turn, so the products do not wait on one another
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            for (std::size_t k = 0; k < 4; ++k) s[k] += double(p[i + k]) * p[i + k + lag];
        for (; i < n; ++i) s[0] += double(p[i]) * p[i + lag];
        r[lag] = (e0 > 0 && e1 > 0) ? (s[0] + s[1] + s[2] + s[3]) / std::sqrt(e0 * e1) : 0.0;
        best = std::max(best, r[lag]);
    }
    // First local maximum close to the global one avoids octave errors.
    for (std::size_t lag = lag_min + 1; lag <= lag_max; ++lag) {
        if (r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1] && r[lag] > 0.9 * best && r[lag] > 0.3) {
            double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            double den = a - 2 * b + c;
            double off = den != 0 ? 0.5 * (a - c) / den : 0.0;
            return sample_rate / (double(lag) + std::clamp(off, -0.5, 0.5));
        }
    }
    return 0.0;
}

// Time in samples until the smoothed envelope first falls below `ratio` of its peak (after the peak).
inline std::size_t decay_time(const std::vector<float>& x, double ratio, std::size_t window = 256) {
    std::vector<double> env;
    for (std::size_t i = 0; i + window <= x.size(); i += window) env.push_back(rms(x, i, i + window));
    if (env.empty()) return 0;
    std::size_t pk = std::size_t(std::max_element(env.begin(), env.end()) - env.begin());
    for (std::size_t k = pk; k < env.size(); ++k)
        if (env[k] < ratio * env[pk]) return k * window;
    return x.size();
}

}  // namespace testkit
