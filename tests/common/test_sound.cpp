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

// A folder of sounds with every wave file but Start2.wav (their content does not matter to
// the fake clips, except that a file saying "BAD" cannot be played), and a sink over fake
// clips that the test can reach by sound.
class SinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Sound s : {Sound::Start1, Sound::Jump, Sound::Crash, Sound::Run, Sound::Kansei})
            ASSERT_TRUE(write(s, "RIFF"));
        sink = std::make_unique<QtSoundSink>(
            dir.path(), [this] { ++beeps; },
            [this](const QString& p) {
                ++loads;
                auto clip = std::make_unique<FakeClip>();
                QFile f(p);
                clip->playable = f.open(QIODevice::ReadOnly) && f.readAll() != "BAD";
                clips[p.section(u'/', -1)] = clip.get();
                return clip;
            });
    }
    bool write(Sound s, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(soundFileName(s)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    FakeClip& clip(Sound s) { return *clips.at(soundFileName(s)); }
    bool loaded(Sound s) const { return clips.count(soundFileName(s)) != 0; }

    QTemporaryDir dir;
    std::map<QString, FakeClip*> clips;  // by file name
    int beeps = 0;
    int loads = 0;
    std::unique_ptr<QtSoundSink> sink;
};

}  // namespace

// Each sound is the wave file of its name in the folder the sink was given.
TEST_F(SinkFixture, PlaysTheFileOfEachSoundFromItsFolder)
{
    const struct {
        Sound sound;
        const char* file;
    } cases[] = {{Sound::Start1, "Start1.wav"}, {Sound::Start2, "Start2.wav"}, {Sound::Jump, "Jump.wav"},
                 {Sound::Crash, "Crash.wav"},   {Sound::Run, "run.wav"},       {Sound::Kansei, "Kansei.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(sink->filePath(c.sound), dir.path() + u'/' + QString::fromLatin1(c.file));
    }
    // With or without a trailing separator on the folder.
    QtSoundSink slash(
        dir.path() + u'/', [] {}, [](const QString&) { return std::unique_ptr<SoundClip>(); });
    EXPECT_EQ(slash.filePath(Sound::Run), dir.path() + QStringLiteral("/run.wav"));

    sink->playOnce(Sound::Jump);
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clip(Sound::Jump).playing);
}

// A one-shot cuts off whatever plays, the cheering loop included, and plays once.
TEST_F(SinkFixture, OneShotReplacesWhateverPlays)
{
    sink->playLoopNoInterrupt(Sound::Kansei);
    ASSERT_TRUE(clip(Sound::Kansei).playing);
    sink->playOnce(Sound::Start1);
    EXPECT_FALSE(clip(Sound::Kansei).playing);
    EXPECT_TRUE(clip(Sound::Start1).playing);
    EXPECT_FALSE(clip(Sound::Start1).looping);
    sink->playOnce(Sound::Start1);  // the next beat restarts the same beep
    EXPECT_EQ(clip(Sound::Start1).starts, 2);
    EXPECT_EQ(beeps, 0);
}

// The gallop is asked for every tick: it waits until the jump sound has ended, then loops,
// and further requests neither restart it nor swap in another loop.
TEST_F(SinkFixture, LoopRequestIsDroppedWhileAnySoundPlays)
{
    sink->playOnce(Sound::Jump);
    sink->playLoopNoInterrupt(Sound::Run);
    EXPECT_TRUE(!loaded(Sound::Run) || !clip(Sound::Run).playing);

    clip(Sound::Jump).playing = false;  // the jump sound has ended
    sink->playLoopNoInterrupt(Sound::Run);
    ASSERT_TRUE(clip(Sound::Run).playing);
    EXPECT_TRUE(clip(Sound::Run).looping);

    sink->playLoopNoInterrupt(Sound::Run);
    sink->playLoopNoInterrupt(Sound::Kansei);
    EXPECT_EQ(clip(Sound::Run).starts, 1);
    EXPECT_TRUE(!loaded(Sound::Kansei) || !clip(Sound::Kansei).playing);

    sink->stop();
    EXPECT_FALSE(clip(Sound::Run).playing);
    sink->playLoopNoInterrupt(Sound::Kansei);  // after a stop the next loop starts at once
    EXPECT_TRUE(clip(Sound::Kansei).playing);
}

// A one-shot that cannot be played gives the system beep in its place (and still silences
// the loop, as a sound that replaces it); a loop that cannot be found stays silent and leaves
// the playing sound alone.
TEST_F(SinkFixture, MissingOrBrokenFiles)
{
    ASSERT_TRUE(write(Sound::Crash, "BAD"));
    struct Case {
        const char* what;
        Sound sound;
        bool once;
        int beeps;
        bool loopStillPlays;
    };
    const Case cases[] = {
        {"missing once", Sound::Start2, true, 1, false},
        {"broken once", Sound::Crash, true, 1, false},
        {"missing loop", Sound::Start2, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->stop();
        beeps = 0;
        sink->playLoopNoInterrupt(Sound::Kansei);
        ASSERT_TRUE(clip(Sound::Kansei).playing);
        clip(Sound::Kansei).starts = 0;
        if (c.once)
            sink->playOnce(c.sound);
        else
            sink->playLoopNoInterrupt(c.sound);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(clip(Sound::Kansei).playing, c.loopStillPlays);
    }
    // Without anything playing, a missing loop is just as silent.
    sink->stop();
    beeps = 0;
    sink->playLoopNoInterrupt(Sound::Start2);
    EXPECT_EQ(beeps, 0);
}

// Each file is loaded once and then kept; a missing file is not remembered as missing, so a
// file copied in while the game runs is found.
TEST_F(SinkFixture, LoadsEachFileOnceAndFindsLateFiles)
{
    for (int i = 0; i < 5; ++i) {
        sink->playOnce(Sound::Crash);
        sink->playOnce(Sound::Start2);
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(beeps, 5);

    ASSERT_TRUE(write(Sound::Start2, ""));
    sink->playOnce(Sound::Start2);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(beeps, 5);
    EXPECT_TRUE(clip(Sound::Start2).playing);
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
        QtSoundSink sink(dir.path(), [&beeps] { ++beeps; });
        g_messages.clear();
        previous = qInstallMessageHandler(collectMessages);
        for (int tick = 0; tick < 300; ++tick) {
            sink.playLoopNoInterrupt(Sound::Run);
            if (tick % 50 == 0)
                sink.playOnce(Sound::Run);
        }
        sink.playOnce(Sound::Start1);
        sink.playLoopNoInterrupt(Sound::Kansei);
        EXPECT_LT(timer.elapsed(), 1000);
        sink.playLoopNoInterrupt(Sound::Run);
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
    std::vector<double> samples;  // -1..1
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
            EXPECT_LT(std::abs(w.samples.front()), 0.01);  // starts and ends without a click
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
