// Writes the game's six wave files (16-bit PCM, mono, 22050 Hz) from a few lines of synthesis,
// so that every sound of the game is the project's own and can be made again:
//
//   make_sounds <folder>
//
// The two loops are built in a ring: every event that runs past the end is folded back onto
// the start, and the noise filters run twice round the ring, so the loops have no seam.
// Levels stay well below full scale: children play with the volume turned up.
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

int samplesFor(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// A fixed seed: the same files come out on every machine that runs the tool.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_engine(seed) {}
    double white() { return (static_cast<double>(m_engine() >> 8) / 8388608.0) - 1.0; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(m_engine() >> 8) / 16777216.0; }

private:
    std::mt19937 m_engine;
};

// Standard second-order filter sections (the usual audio cookbook forms).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad lowPass(double freq, double q)
    {
        const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highPass(double freq, double q)
    {
        const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad bandPass(double freq, double q)
    {
        const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        return normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad normalised(double nb0, double nb1, double nb2, double na0, double na1, double na2)
    {
        Biquad f;
        f.b0 = nb0 / na0;
        f.b1 = nb1 / na0;
        f.b2 = nb2 / na0;
        f.a1 = na1 / na0;
        f.a2 = na2 / na0;
        return f;
    }
    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Filters a loop as a ring: the first pass only warms the filter up on the loop's own end.
void filterRing(Samples& s, Biquad f)
{
    for (double x : s)
        f(x);
    for (double& x : s)
        x = f(x);
}

// Fades in and out over a few milliseconds so that a one-shot neither clicks on nor off.
double edges(double t, double length, double in = 0.004, double out = 0.015)
{
    return std::clamp(std::min(t / in, (length - t) / out), 0.0, 1.0);
}

void scaleToPeak(Samples& s, double peak)
{
    double top = 0;
    for (double x : s)
        top = std::max(top, std::abs(x));
    if (top > 0)
        for (double& x : s)
            x *= peak / top;
}

void scaleToRms(Samples& s, double rms)
{
    double sum = 0;
    for (double x : s)
        sum += x * x;
    const double now = std::sqrt(sum / static_cast<double>(s.size()));
    if (now > 0)
        for (double& x : s)
            x *= rms / now;
}

void removeDc(Samples& s)
{
    double mean = 0;
    for (double x : s)
        mean += x;
    mean /= static_cast<double>(s.size());
    for (double& x : s)
        x -= mean;
}

// Adds an event into a loop, wrapping what runs past the end round to the start.
void addRing(Samples& ring, int start, const Samples& event, double gain = 1.0)
{
    const int n = static_cast<int>(ring.size());
    for (size_t i = 0; i < event.size(); ++i) {
        const int at = ((start + static_cast<int>(i)) % n + n) % n;  // a start may lie just before 0
        ring[static_cast<size_t>(at)] += gain * event[i];
    }
}

// A soft tone: a sine with a little of its octave, ringing down like a small bell.
Samples beep(double freq, double length, double decay, double vibrato)
{
    Samples s(static_cast<size_t>(samplesFor(length)));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq * (1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.15));
        phase += kTwoPi * f / kRate;
        const double tone = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
        s[i] = tone * std::exp(-t / decay) * edges(t, length, 0.006, 0.04);
    }
    return s;
}

// "Start1.wav": one beat of the countdown, a short round pip.
Samples start1()
{
    Samples s = beep(784.0, 0.24, 0.09, 0.0);
    scaleToPeak(s, 0.38);
    return s;
}

// "Start2.wav": the start signal, an octave higher and held, with a gentle vibrato.
Samples start2()
{
    Samples s = beep(1568.0, 0.95, 0.55, 0.004);
    Samples fifth = beep(784.0, 0.95, 0.45, 0.004);  // the low voice keeps it from being shrill
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.75 * s[i] + 0.35 * fifth[i];
    scaleToPeak(s, 0.36);
    return s;
}

// "Jump.wav": a rising spring: the pitch slides up an octave and a half and wobbles.
Samples jump()
{
    const double length = 0.42;
    Samples s(static_cast<size_t>(samplesFor(length)));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double glide = 210.0 * std::pow(3.0, std::min(t / 0.30, 1.0));
        const double wobble = 1.0 + 0.07 * std::sin(kTwoPi * 17.0 * t) * std::exp(-t / 0.25);
        phase += kTwoPi * glide * wobble / kRate;
        const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        s[i] = tone * std::exp(-t / 0.22) * edges(t, length, 0.005, 0.05);
    }
    scaleToPeak(s, 0.36);
    return s;
}

// "Crash.wav": a soft thud into the hurdle with a wooden knock on top, short and low.
Samples crash()
{
    const double length = 0.5;
    Noise noise(1998);
    Biquad dust = Biquad::lowPass(700.0, 0.7);
    Samples s(static_cast<size_t>(samplesFor(length)));
    double thud = 0, knock = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        thud += kTwoPi * (45.0 + 110.0 * std::exp(-t / 0.06)) / kRate;
        knock += kTwoPi * 420.0 / kRate;
        const double body = std::sin(thud) * std::exp(-t / 0.11);
        const double wood = 0.45 * std::sin(knock) * std::exp(-t / 0.025);
        const double rubble = 0.9 * dust(noise.white()) * std::exp(-t / 0.07);
        s[i] = (body + wood + rubble) * edges(t, length, 0.002, 0.08);
    }
    Biquad soft = Biquad::lowPass(2500.0, 0.7);
    for (double& x : s)
        x = soft(x);
    scaleToPeak(s, 0.45);
    return s;
}

// One hoof on the turf: a low thump and a hollow clop.
Samples hoof(double clopFreq, Noise& noise)
{
    const double length = 0.16;
    Biquad grit = Biquad::bandPass(2200.0, 1.2);
    Samples s(static_cast<size_t>(samplesFor(length)));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double thump = std::sin(kTwoPi * (95.0 + 60.0 * std::exp(-t / 0.02)) * t) * std::exp(-t / 0.035);
        const double clop = 0.6 * std::sin(kTwoPi * clopFreq * t) * std::exp(-t / 0.012);
        const double scuff = 0.25 * grit(noise.white()) * std::exp(-t / 0.006);
        s[i] = (thump + clop + scuff) * edges(t, length, 0.001, 0.03);
    }
    return s;
}

// "run.wav": the gallop, two strides of three hoof beats each (da-da-dum ... da-da-dum).
Samples run()
{
    const double stride = 0.45;
    Samples ring(static_cast<size_t>(samplesFor(2 * stride)));
    Noise noise(417);
    const double beatAt[] = {0.04, 0.125, 0.21};  // the seam falls in the pause after a stride
    const double accent[] = {0.7, 0.8, 1.0};
    const double clop[] = {620.0, 700.0, 560.0};
    for (int k = 0; k < 2; ++k) {
        for (int b = 0; b < 3; ++b) {
            const double at = k * stride + beatAt[b] + noise.uniform(-0.004, 0.004);
            addRing(ring, samplesFor(at), hoof(clop[b] * noise.uniform(0.95, 1.05), noise),
                    accent[b] * noise.uniform(0.92, 1.0));
        }
    }
    removeDc(ring);
    scaleToPeak(ring, 0.30);
    return ring;
}

// One voice of the crowd: a rising "waa" (a buzzing tone shaped by the formants of "a").
Samples voice(double pitch, double length, Noise& noise)
{
    Samples s(static_cast<size_t>(samplesFor(length)));
    const double rise = noise.uniform(1.05, 1.25);
    const auto formant = [](double f) {
        const auto bump = [f](double centre, double width) {
            return std::exp(-((f - centre) * (f - centre)) / (2 * width * width));
        };
        return bump(750.0, 180.0) + 0.6 * bump(1200.0, 220.0) + 0.25 * bump(2600.0, 400.0);
    };
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f0 = pitch * (1.0 + (rise - 1.0) * std::min(t / (0.6 * length), 1.0))
            * (1.0 + 0.012 * std::sin(kTwoPi * 6.0 * t));
        phase += kTwoPi * f0 / kRate;
        double tone = 0;
        for (int h = 1; h * f0 < 3500.0; ++h)
            tone += formant(h * f0) * std::sin(h * phase) / std::sqrt(h);
        const double swell = std::sin(std::numbers::pi * t / length);
        s[i] = tone * swell * swell;
    }
    return s;
}

// "Kansei.wav": the crowd cheering, four seconds that loop without a seam: filtered noise that
// swells and falls, many voices calling out and some clapping.
Samples kansei()
{
    const double length = 4.0;
    const int n = samplesFor(length);
    Noise noise(1017);

    Samples roar(static_cast<size_t>(n));
    for (double& x : roar)
        x = noise.white();
    filterRing(roar, Biquad::bandPass(900.0, 0.6));
    filterRing(roar, Biquad::lowPass(2800.0, 0.7));
    for (int i = 0; i < n; ++i) {
        const double p = kTwoPi * i / n;  // swells repeat exactly once and twice per loop
        roar[static_cast<size_t>(i)] *= 0.55 + 0.3 * std::sin(p + 0.7) + 0.15 * std::sin(2 * p + 2.1);
    }
    scaleToRms(roar, 1.0);

    Samples voices(static_cast<size_t>(n));
    for (int v = 0; v < 36; ++v) {
        const double pitch = v % 3 == 0 ? noise.uniform(140.0, 210.0) : noise.uniform(230.0, 420.0);
        const double len = noise.uniform(0.5, 1.4);
        addRing(voices, samplesFor(noise.uniform(0.0, length)), voice(pitch, len, noise), noise.uniform(0.5, 1.0));
    }
    scaleToRms(voices, 1.0);

    Samples claps(static_cast<size_t>(n));
    Biquad clapTone = Biquad::highPass(900.0, 0.7);
    for (int c = 0; c < 28; ++c) {
        Samples clap(static_cast<size_t>(samplesFor(0.05)));
        for (size_t i = 0; i < clap.size(); ++i)
            clap[i] = clapTone(noise.white()) * std::exp(-static_cast<double>(i) / kRate / 0.008);
        addRing(claps, samplesFor((c + noise.uniform(0.0, 0.8)) * length / 28), clap, noise.uniform(0.4, 1.0));
    }
    scaleToRms(claps, 1.0);

    Samples mix(static_cast<size_t>(n));
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = 0.5 * roar[i] + 0.7 * voices[i] + 0.2 * claps[i];
    filterRing(mix, Biquad::lowPass(4500.0, 0.7));  // a far-off crowd: nothing hisses
    removeDc(mix);
    scaleToPeak(mix, 0.32);
    return mix;
}

bool writeWave(const QString& path, const Samples& samples)
{
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (double x : samples)
        out << static_cast<qint16>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
    return out.status() == QDataStream::Ok && file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    struct Sound {
        const char* name;
        std::function<Samples()> make;
    };
    const Sound sounds[] = {{"Start1.wav", start1}, {"Start2.wav", start2}, {"Jump.wav", jump},
                            {"Crash.wav", crash},   {"run.wav", run},       {"Kansei.wav", kansei}};
    for (const Sound& s : sounds) {
        const QString path = folder.filePath(QString::fromLatin1(s.name));
        if (!writeWave(path, s.make())) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
