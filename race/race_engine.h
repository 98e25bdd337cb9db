// The race of the race window as plain logic: opening parameters by mode, preparing a race,
// the countdown, the 30 ms race tick, the race clock and the player's keys. The window owns
// one engine, mirrors RaceState's timer flags onto its QTimers, shows RaceState's display
// texts and draws when the engine asks it to through RaceObserver.
#pragma once

#include "common/answer_log.h"
#include "common/interfaces.h"
#include "common/learning_aids.h"
#include "common/state.h"
#include "common/race_state.h"
#include "race/race_keys.h"

#include <QString>

namespace pako {

// What the race asks of the window: all notifications, the window may act on any of them.
class RaceObserver {
public:
    virtual ~RaceObserver() = default;
    virtual void Draw_Race() = 0;   // the whole scene from RaceState
    virtual void Draw_Speed() = 0;  // the speed gauge
    virtual void Draw_Kyori() = 0;  // the distance gauge
};

// The records a race works on: it reads the session, the player's settings and the review
// list, and writes the race parameters, the questions and the outcome.
struct RaceRecords {
    const Session& session;
    const PlayerData& player;
    const ReviewList& review;
    RaceParams& params;
    RaceQuestions& questions;
    RaceOutcome& outcome;

    // The run's records, as the race window and the simulator hold them.
    RaceRecords(AppState& s)  // NOLINT(google-explicit-constructor): an AppState is a race's records
        : session(s.session), player(s.player), review(s.review), params(s.params), questions(s.questions),
          outcome(s.outcome)
    {}
};

class RaceEngine {
public:
    RaceEngine(RaceRecords records, RandomSource& rnd, MonotonicClock& clock, SoundSink& sound);

    void setObserver(RaceObserver* o) { m_observer = o; }  // may be null
    // The learning aids of the next race from "スタート" on (all off until set); the race hands
    // them on in its outcome.
    void setAids(const LearningAids& aids) { m_aids = aids; }
    const LearningAids& aids() const { return m_aids; }
    RaceState& race() { return m_race; }
    const RaceState& race() const { return m_race; }
    // What the child did with each sum of the current race (study modes), for the history.
    const AnswerLog& answerLog() const { return m_log; }

    // The logic of opening the race window: constants and cells, the race parameters of the
    // mode, the per-course tables, the first race, the cheering sound, then Ready with the
    // countdown timer idling at 1 ms.
    void openWindow();
    // After the settings window: parameters and tables again, then a fresh race.
    void afterSettings();

    void Init_Cells();
    void Race_Reset();  // a fresh course, horses, questions and clock, drawn once
    void Race_Setup();  // places horses, scenery, marks and obstacles and gives out the questions

    // "スタート": race tick off, a fresh race, countdown armed (its first step follows at once).
    void startPressed();
    // One event of the countdown timer: 3, 2, 1 a second apart, then the start signal.
    void countdownStep();

    enum class TickResult { Running, RaceOver };
    // One event of the race tick. RaceOver once every horse in the race has passed the goal
    // and stopped; the window then runs the end of the race and calls finishRace().
    TickResult tick();
    // The tail of the end of a race: a fresh race, race tick off, countdown timer idling.
    void finishRace();

    // One key of the player: faster, slower, jump (game modes only), clear the typed answer or
    // type a digit (study modes only). A key the mode has no use for is ignored.
    void Key_In(RaceKey key);

    // Lowest obstacle whose span on course n strictly holds the front or rear edge of horse n; 0 if none.
    int Hit_Obstacle(int n) const;
    // Nearest obstacle that horse n has not passed yet (for the player: only once it is inside
    // the picture); 0 if none.
    int Next_Obstacle(int n) const;
    // Adds the time since the last reading to the race clock; a gap of more than a few ticks
    // (the game was stopped) counts as one tick. The clock stops at 59:59:99.
    void clockUpdate();

private:
    int own() const;
    int firstHorse() const;
    int lastHorse() const;
    int32_t ground(int n) const { return m_race.Base_Y + m_race.Course_Pitch * (n - 1); }
    static int32_t shift(int n) { return (4 - n) * 3; }
    bool soundOn() const { return isOn(m_s.player.Set_KoukaOn); }
    bool courseMoved() const;
    bool onGround(int n) const;
    bool inJumpRange(int n, int j) const;
    void startJump(int n);
    // the race tick, in order
    void moveComputerHorses();
    void jumpOnRightAnswer();
    void playJumpSound();
    void scrollCourse();
    void moveHorses();
    void recycleScenery();
    void drawGauges();
    bool raceOver() const;

    void computerHorse(int n);
    // learning aids
    bool childStands() const;
    void holdComputerHorses();
    void releaseComputerHorses();
    void showAnswerAfterCrash(int j);
    void answerTyped();
    void shiftCourse(double dx);
    void crash(int n, int j);
    void updateTarget();
    void finishLine();
    void playSounds();
    void drawRace();
    void drawSpeed();
    void drawKyori();

    // The answer log: plain numbers written into room made at set-up, never an allocation.
    int32_t raceMs() const;
    void logKind(int index, int kind);
    void logShown(int index);
    void logTyped(int index, int32_t value);
    void logCrash(int index);

    RaceRecords m_s;
    RandomSource& m_rnd;
    MonotonicClock& m_clock;
    SoundSink& m_sound;
    RaceObserver* m_observer = nullptr;
    LearningAids m_aids;
    RaceState m_race;
    AnswerLog m_log;
    // Set by the player's crash: the crash sound is left to play out while the horse stands,
    // instead of being stopped like the running sound; cleared once the horse runs again.
    bool m_keepCrashSound = false;
};

}  // namespace pako
