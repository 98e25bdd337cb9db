#include "sound/sound_qt.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace pako;

namespace {

// A clip that plays until the test says it has ended.
struct FakeClip final : SoundClip {
    bool playable = true;
    bool playing = false;
    bool looping = false;
    int starts = 0;
    bool play(bool loop) override
    {
        if (!playable)
            return false;
        playing = true;
        looping = loop;
        ++starts;
        return true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
};

// A working folder with the given wave files present (their content does not matter to the
// fake clips) and a sink over fake clips that the test can reach by file name.
class SinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"Start1.wav", "Jump.wav", "Crash.wav", "run.wav", "Kansei.wav", "Bad.wav"}) {
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("RIFF");
        }
        sink = std::make_unique<QtSoundSink>([this] { ++beeps; }, [this](const QString& p) {
            ++loads;
            auto clip = std::make_unique<FakeClip>();
            clip->playable = !p.endsWith(QStringLiteral("Bad.wav"));
            clips[p.section(u'/', -1)] = clip.get();
            return clip;
        });
    }
    QString path(const char* name) const { return dir.path() + u'/' + QString::fromLatin1(name); }
    FakeClip& clip(const char* name) { return *clips.at(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    std::map<QString, FakeClip*> clips;
    int beeps = 0;
    int loads = 0;
    std::unique_ptr<QtSoundSink> sink;
};

}  // namespace

// A one-shot cuts off whatever plays, the cheering loop included, and plays once.
TEST_F(SinkFixture, OneShotReplacesWhateverPlays)
{
    sink->playLoopNoInterrupt(path("Kansei.wav"));
    ASSERT_TRUE(clip("Kansei.wav").playing);
    sink->playOnce(path("Start1.wav"));
    EXPECT_FALSE(clip("Kansei.wav").playing);
    EXPECT_TRUE(clip("Start1.wav").playing);
    EXPECT_FALSE(clip("Start1.wav").looping);
    sink->playOnce(path("Start1.wav"));   // the next beat restarts the same beep
    EXPECT_EQ(clip("Start1.wav").starts, 2);
    EXPECT_EQ(beeps, 0);
}

// The gallop is asked for every tick: it waits until the jump sound has ended, then loops,
// and further requests neither restart it nor swap in another loop.
TEST_F(SinkFixture, LoopRequestIsDroppedWhileAnySoundPlays)
{
    sink->playOnce(path("Jump.wav"));
    sink->playLoopNoInterrupt(path("run.wav"));
    EXPECT_TRUE(clips.count(QStringLiteral("run.wav")) == 0 || !clip("run.wav").playing);

    clip("Jump.wav").playing = false;   // the jump sound has ended
    sink->playLoopNoInterrupt(path("run.wav"));
    ASSERT_TRUE(clip("run.wav").playing);
    EXPECT_TRUE(clip("run.wav").looping);

    sink->playLoopNoInterrupt(path("run.wav"));
    sink->playLoopNoInterrupt(path("Kansei.wav"));
    EXPECT_EQ(clip("run.wav").starts, 1);
    EXPECT_TRUE(clips.count(QStringLiteral("Kansei.wav")) == 0 || !clip("Kansei.wav").playing);

    sink->stop();
    EXPECT_FALSE(clip("run.wav").playing);
    sink->playLoopNoInterrupt(path("Kansei.wav"));   // after a stop the next loop starts at once
    EXPECT_TRUE(clip("Kansei.wav").playing);
}

// A one-shot that cannot be played gives the system beep in its place (and still silences
// the loop, as a sound that replaces it); a loop that cannot be found stays silent and leaves
// the playing sound alone.
TEST_F(SinkFixture, MissingOrBrokenFiles)
{
    struct Case {
        const char* name;
        bool once;
        int beeps;
        bool loopStillPlays;
    };
    const Case cases[] = {
        {"Nothing.wav", true, 1, false},
        {"Bad.wav", true, 1, false},
        {"Nothing.wav", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.once ? " once" : " loop"));
        sink->stop();
        beeps = 0;
        sink->playLoopNoInterrupt(path("Kansei.wav"));
        ASSERT_TRUE(clip("Kansei.wav").playing);
        clip("Kansei.wav").starts = 0;
        if (c.once)
            sink->playOnce(path(c.name));
        else
            sink->playLoopNoInterrupt(path(c.name));
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(clip("Kansei.wav").playing, c.loopStillPlays);
    }
    // Without anything playing, a missing loop is just as silent.
    sink->stop();
    beeps = 0;
    sink->playLoopNoInterrupt(path("Nothing.wav"));
    EXPECT_EQ(beeps, 0);
}

// Each file is loaded once and then kept; a missing file is not remembered as missing, so a
// file copied in while the game runs is found.
TEST_F(SinkFixture, LoadsEachFileOnceAndFindsLateFiles)
{
    for (int i = 0; i < 5; ++i) {
        sink->playOnce(path("Crash.wav"));
        sink->playOnce(path("Late.wav"));
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(beeps, 5);

    QFile late(path("Late.wav"));
    ASSERT_TRUE(late.open(QIODevice::WriteOnly));
    late.close();
    sink->playOnce(path("Late.wav"));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(beeps, 5);
    EXPECT_TRUE(clip("Late.wav").playing);
}

namespace {

QStringList g_messages;
void collectMessages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << msg;
}

}  // namespace

// The real player on whatever this machine has (often no sound card at all): a race's worth of
// requests returns at once, nothing crashes, and without an output nothing is complained about.
TEST(QtSoundSinkOnThisMachine, RunsWithoutDelayOrErrors)
{
    QTemporaryDir dir;
    const QString present = dir.path() + QStringLiteral("/run.wav");
    QFile::copy(QStringLiteral(PAKO_SOURCE_DIR "/assets/sounds/run.wav"), present);
    ASSERT_TRUE(QFile::exists(present));

    int beeps = 0;
    QElapsedTimer timer;
    timer.start();
    QtMessageHandler previous = nullptr;
    {
        // Qt's audio backend may say once that it found no sound server; after that, playing
        // must not complain on every request.
        QtSoundSink sink([&beeps] { ++beeps; });
        g_messages.clear();
        previous = qInstallMessageHandler(collectMessages);
        for (int tick = 0; tick < 300; ++tick) {
            sink.playLoopNoInterrupt(present);
            if (tick % 50 == 0)
                sink.playOnce(present);
        }
        sink.playOnce(dir.path() + QStringLiteral("/Start1.wav"));
        sink.playLoopNoInterrupt(dir.path() + QStringLiteral("/Kansei.wav"));
        EXPECT_LT(timer.elapsed(), 1000);
        sink.playLoopNoInterrupt(present);
        // Files load and play in the background: give them time to speak up.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        sink.stop();
        EXPECT_EQ(beeps, 1);
        if (!sink.hasAudioOutput()) {
            EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(u'\n').toStdString();
        }
    }
    qInstallMessageHandler(previous);
}

namespace {

struct Wave {
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    std::vector<double> samples;   // -1..1
};

// Reads the canonical 44-byte-header PCM wave that the game's sound files are.
Wave readWave(const QString& path)
{
    Wave w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    QDataStream in(&f);
    in.setByteOrder(QDataStream::LittleEndian);
    char tag[4];
    quint32 size = 0, fmtSize = 0, byteRate = 0, dataSize = 0;
    quint16 align = 0;
    in.readRawData(tag, 4);
    if (QByteArray(tag, 4) != "RIFF")
        return w;
    in >> size;
    in.readRawData(tag, 4);
    if (QByteArray(tag, 4) != "WAVE")
        return w;
    in.readRawData(tag, 4);
    in >> fmtSize >> w.format >> w.channels >> w.rate >> byteRate >> align >> w.bits;
    in.readRawData(tag, 4);
    if (QByteArray(tag, 4) != "data")
        return w;
    in >> dataSize;
    for (quint32 i = 0; i < dataSize / 2; ++i) {
        qint16 v = 0;
        in >> v;
        w.samples.push_back(v / 32768.0);
    }
    if (in.status() != QDataStream::Ok || size != 36 + dataSize)
        w.samples.clear();
    return w;
}

}  // namespace

// The six sound files the game looks for: 16-bit mono 22050 Hz PCM that any player reads,
// heard but never near full scale, short one-shots, and loops whose end runs into their start
// no more abruptly than the sound moves from one sample to the next anywhere inside.
TEST(GameSoundFiles, AreQuietWellFormedAndLoopsHaveNoSeam)
{
    struct Case {
        const char* name;
        bool loop;
    };
    const Case cases[] = {{"Start1.wav", false}, {"Start2.wav", false}, {"Jump.wav", false},
                          {"Crash.wav", false},  {"run.wav", true},     {"Kansei.wav", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wave w = readWave(QStringLiteral(PAKO_SOURCE_DIR "/assets/sounds/") + QLatin1String(c.name));
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.bits, 16);

        double peak = 0;
        for (double x : w.samples)
            peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.1);
        EXPECT_LT(peak, 0.6);

        const double seconds = static_cast<double>(w.samples.size()) / 22050.0;
        if (!c.loop) {
            EXPECT_LT(seconds, 1.5);
            EXPECT_LT(std::abs(w.samples.front()), 0.01);   // starts and ends without a click
            EXPECT_LT(std::abs(w.samples.back()), 0.01);
            continue;
        }
        EXPECT_GT(seconds, 0.5);
        std::vector<double> steps;
        for (size_t i = 1; i < w.samples.size(); ++i)
            steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        const double typicalLargeStep = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), typicalLargeStep);
    }
}
