// The link strip's worker, run against a recording stand-in for the labels,
// the clock and the message queue: the sequence of its sleeps and moves is
// compared with tables worked out from how the strip must look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ticker_worker.h"
#include "tests/support/call_log.h"

namespace {

using tvtest::CallLog;
using tvtest::SameCalls;

constexpr int kHeight = 14;

// Eight labels of 14 pixels stacked from the top of the strip. Records
// "sleep <ms>" and "move <label> <top>"; refuses the sleep after the given
// number of sleeps, or the given move, which ends the worker.
class RecordedMotion : public app::TickerMotion {
 public:
  explicit RecordedMotion(int sleepsAllowed, int labels = 8, int refusedMove = -1)
      : sleepsAllowed_(sleepsAllowed), refusedMove_(refusedMove) {
    for (int i = 0; i < labels; ++i) tops_.push_back(kHeight * i);
  }

  int LabelCount() const override { return static_cast<int>(tops_.size()); }
  int Top(int label) const override { return tops_.at(static_cast<size_t>(label - 1)); }
  int Height(int) const override { return kHeight; }
  bool MoveTo(int label, int top) override {
    if (moves_++ == refusedMove_) {
      calls.push_back("refused move");
      return false;
    }
    calls.push_back("move " + std::to_string(label) + " " + std::to_string(top));
    tops_.at(static_cast<size_t>(label - 1)) = top;
    return true;
  }
  bool Sleep(int milliseconds) override {
    calls.push_back("sleep " + std::to_string(milliseconds));
    if (milliseconds > app::TickerPassMs) rests.push_back(tops_);
    return static_cast<int>(++sleeps_) < sleepsAllowed_;
  }
  void ProcessMessages() override { ++processed; }

  CallLog calls;
  std::vector<std::vector<int>> rests;  // the tops while each rest (and the start) lasted
  int processed = 0;

 private:
  std::vector<int> tops_;
  int sleepsAllowed_;
  size_t sleeps_ = 0;
  int refusedMove_;
  int moves_ = 0;
};

// One pass: every label up by one from the given tops, then the pass's sleep.
CallLog Pass(const std::vector<int>& tops) {
  CallLog calls;
  for (size_t i = 0; i < tops.size(); ++i) {
    calls.push_back("move " + std::to_string(i + 1) + " " + std::to_string(tops[i] - 1));
  }
  calls.push_back("sleep 50");
  return calls;
}

CallLog Slice(const CallLog& calls, size_t from, size_t count) {
  if (from >= calls.size()) return {};
  return CallLog(calls.begin() + static_cast<long>(from),
                 calls.begin() + static_cast<long>(std::min(calls.size(), from + count)));
}

TEST(TickerWorker, StartsAfter100MsWithTheFirstCaptionAtTheTopAndMovesOnePixelPerLabelPerPass) {
  RecordedMotion motion(3);
  app::TickerWorker(2000, motion);
  CallLog expected = {"sleep 100"};
  for (const CallLog& pass : {Pass({0, 14, 28, 42, 56, 70, 84, 98}), Pass({-1, 13, 27, 41, 55, 69, 83, 97})}) {
    expected.insert(expected.end(), pass.begin(), pass.end());
  }
  EXPECT_TRUE(SameCalls(expected, motion.calls));
  ASSERT_FALSE(motion.rests.empty());
  EXPECT_EQ(motion.rests[0], (std::vector<int>{0, 14, 28, 42, 56, 70, 84, 98})) << "the first caption at the top";
  EXPECT_EQ(motion.processed, 1 + 2 * 8) << "once after the start, once after each move";
}

TEST(TickerWorker, RestsRightAfterTheCaptionThatLeftIsPutAtTheBottom) {
  // 13 whole passes, then the 14th takes label 1 from -13 to -14: gone.
  RecordedMotion motion(1 + 13 + 3);
  app::TickerWorker(2000, motion);
  const CallLog expected = {
      "move 1 -14", "move 1 98", "sleep 2000",  // to the bottom, then the rest
      "move 2 0",   "move 3 14", "move 4 28",  "move 5 42", "move 6 56", "move 7 70", "move 8 84",
      "sleep 50",   "move 1 97", "move 2 -1",
  };
  EXPECT_TRUE(SameCalls(expected, Slice(motion.calls, 1 + 13 * 9, expected.size())));
  ASSERT_EQ(motion.rests.size(), 2u);
  EXPECT_EQ(motion.rests[1], (std::vector<int>{98, 1, 15, 29, 43, 57, 71, 85}))
      << "while the strip rests the next caption sits one pixel below its place";
}

TEST(TickerWorker, CaptionsCycleInListOrderWithFourteenPassesBetweenRests) {
  // Two full rounds and the start of a third.
  RecordedMotion motion(1 + 17 * 15);
  app::TickerWorker(2000, motion);
  std::vector<int> leaving;     // the label put at the bottom before each rest
  std::vector<int> passesBetween;  // pass sleeps between one rest and the next
  int passes = 0;
  for (size_t i = 0; i < motion.calls.size(); ++i) {
    if (motion.calls[i] == "sleep 50") ++passes;
    if (motion.calls[i] != "sleep 2000") continue;
    const std::string bottom = motion.calls.at(i - 1);
    ASSERT_EQ(bottom.substr(bottom.size() - 3), " 98") << bottom;
    const int label = std::stoi(bottom.substr(5));
    EXPECT_EQ(motion.calls.at(i - 2), "move " + std::to_string(label) + " -14") << "it had just left at the top";
    leaving.push_back(label);
    passesBetween.push_back(passes);
    passes = 0;
  }
  EXPECT_EQ(leaving, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1}));
  ASSERT_EQ(passesBetween.size(), leaving.size());
  EXPECT_EQ(passesBetween[0], 13) << "the first caption scrolls out in the 14th pass";
  for (size_t i = 1; i < passesBetween.size(); ++i) EXPECT_EQ(passesBetween[i], 14) << "rest " << i;
  // During every rest exactly the next caption shows: one pixel below its
  // place when it moves later in the pass than the one that left, in place
  // when it is the first label and moved before the last one left.
  for (size_t r = 1; r < motion.rests.size(); ++r) {
    const std::vector<int>& tops = motion.rests[r];
    std::vector<int> showing;
    for (size_t i = 0; i < tops.size(); ++i) {
      if (tops[i] > -kHeight && tops[i] < kHeight) showing.push_back(static_cast<int>(i) + 1);
    }
    const int next = leaving[r - 1] % 8 + 1;
    EXPECT_EQ(showing, std::vector<int>{next}) << "rest " << r;
    EXPECT_EQ(tops[static_cast<size_t>(next - 1)], next == 1 ? 0 : 1) << "rest " << r;
  }
}

TEST(TickerWorker, ANegativePauseRestsForOneSecond) {
  struct Case {
    int pause;
    std::string rest;
  };
  for (const Case& c : {Case{2000, "sleep 2000"}, Case{0, "sleep 0"}, Case{-1, "sleep 1000"},
                        Case{-2000, "sleep 1000"}}) {
    SCOPED_TRACE(c.pause);
    RecordedMotion motion(1 + 13 + 2);
    app::TickerWorker(c.pause, motion);
    EXPECT_EQ(motion.calls.at(1 + 13 * 9 + 2), c.rest);
  }
}

TEST(TickerWorker, StopsAtTheFirstRefusedSleepOrMoveWithoutAnotherCall) {
  RecordedMotion duringRest(1 + 13 + 1);  // the rest is refused
  app::TickerWorker(2000, duringRest);
  EXPECT_EQ(duringRest.calls.back(), "sleep 2000");
  EXPECT_EQ(duringRest.calls.at(duringRest.calls.size() - 2), "move 1 98");

  RecordedMotion duringMove(100, 8, 3);  // the fourth move is refused
  app::TickerWorker(2000, duringMove);
  EXPECT_TRUE(SameCalls({"sleep 100", "move 1 -1", "move 2 13", "move 3 27", "refused move"}, duringMove.calls));

  RecordedMotion atStart(1);
  app::TickerWorker(2000, atStart);
  EXPECT_TRUE(SameCalls({"sleep 100"}, atStart.calls));
  EXPECT_EQ(atStart.processed, 0);

  RecordedMotion empty(100, 0);
  app::TickerWorker(2000, empty);
  EXPECT_TRUE(SameCalls({"sleep 100"}, empty.calls)) << "nothing to scroll";
}

}  // namespace
