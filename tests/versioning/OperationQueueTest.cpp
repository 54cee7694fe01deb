/*
 * Drives the operation queue and the pump pass by hand, one Update call per frame, so step counts
 * are exact. CountingOperation supplies work of a known length, and ItemBudget supplies the Busy
 * callback through which a frame is cut short; an empty callback, written {}, sets no limit. The
 * tests check when completions fire, how a budget is shared out between operations, and what
 * clearing leaves undone.
 */
#include <gtest/gtest.h>

#include "versioning/manager/PumpPass.h"
#include "versioning/ops/OperationQueue.h"

using versioning::Operation;
using versioning::OperationQueue;
using versioning::OperationStatus;

namespace {

// Finishes after a number of per-frame steps; counts its steps.
class CountingOperation : public Operation {
 public:
  // A non-empty `error` goes to Finish with the last step and leaves the operation Failed.
  explicit CountingOperation(int stepsToFinish, std::string error = {})
      : stepsToFinish_(stepsToFinish), error_(std::move(error)) {}
  int steps = 0;

 protected:
  void OnUpdate() override {
    // Counts before comparing: with stepsToFinish 3 the third update finishes, and with 0 or 1 the
    // first one does.
    if (++steps >= stepsToFinish_) Finish(error_);
  }

 private:
  int stepsToFinish_;
  std::string error_;
};

// A budget that allows `items` checks per frame.
struct ItemBudget {
  int items;
  int used = 0;
  OperationQueue::Busy Busy() {
    // With items = 2 the answers are false, false, true: two checks pass, then the frame is over.
    // The lambda holds `this`, so the budget must outlive the callback.
    return [this] { return used++ >= items; };
  }
  void NextFrame() { used = 0; }
};

TEST(OperationQueueTest, RunsEveryStartedOperationUntilItFinishesAndCompletesItOnce) {
  auto queue = std::make_shared<OperationQueue>();
  auto operation = std::make_shared<CountingOperation>(3, "broken");
  int completions = 0;
  operation->completed = [&](Operation& done) {
    ++completions;
    EXPECT_EQ(&done, operation.get());
  };
  queue->Start(operation);
  EXPECT_EQ(operation->status(), OperationStatus::Processing);
  // Two frames more than the operation needs, to show that a finished one is neither stepped nor
  // completed again.
  for (int frame = 0; frame < 5; ++frame) queue->Update({});
  EXPECT_EQ(operation->steps, 3);
  EXPECT_EQ(operation->status(), OperationStatus::Failed);
  EXPECT_EQ(operation->error(), "broken");
  EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(queue->count(), 0u);
}

TEST(OperationQueueTest, StopsWhenTheBudgetIsSpentAndGoesOnWhereItStopped) {
  auto queue = std::make_shared<OperationQueue>();
  std::vector<std::shared_ptr<CountingOperation>> operations;
  for (int i = 0; i < 5; ++i) {
    operations.push_back(std::make_shared<CountingOperation>(100));
    queue->Start(operations.back());
  }
  ItemBudget budget{2};
  for (int frame = 0; frame < 5; ++frame) {
    budget.NextFrame();
    // A queue that began at the front each frame would give the first two operations five steps
    // and the others none.
    queue->Update(budget.Busy());
  }
  // Two steps per frame over five frames, handed round: every operation got exactly two.
  for (auto& operation : operations) EXPECT_EQ(operation->steps, 2);
}

TEST(OperationQueueTest, AnOperationStartedByACompletionRunsFromTheNextFrame) {
  auto queue = std::make_shared<OperationQueue>();
  auto first = std::make_shared<CountingOperation>(1);
  auto second = std::make_shared<CountingOperation>(1);
  // Runs inside Update, so the queue has to accept a Start while it is going through its
  // operations.
  first->completed = [&](Operation&) { queue->Start(second); };
  queue->Start(first);
  queue->Update({});
  EXPECT_TRUE(first->isDone());
  EXPECT_EQ(second->steps, 0);
  queue->Update({});
  EXPECT_TRUE(second->isDone());
}

TEST(OperationQueueTest, ClearDropsRunningOperationsWithoutCompletingThem) {
  auto queue = std::make_shared<OperationQueue>();
  auto operation = std::make_shared<CountingOperation>(10);
  bool completed = false;
  operation->completed = [&](Operation&) { completed = true; };
  queue->Start(operation);
  queue->Clear();
  queue->Update({});
  EXPECT_EQ(operation->steps, 0);
  EXPECT_FALSE(completed);
}

TEST(PumpPassTest, StepsTasksWithinTheBudgetUntilTheyFinish) {
  versioning::PumpPass pass;
  int a = 0, b = 0;
  // A task returns true when it has finished. Two calls for a and four for b make six steps, which
  // one check per frame spreads over exactly six frames.
  pass.Add([&] { return ++a == 2; });
  pass.Add([&] { return ++b == 4; });
  ItemBudget budget{1};
  for (int frame = 0; frame < 6; ++frame) {
    budget.NextFrame();
    pass.Update(budget.Busy());
  }
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(pass.count(), 0u);
}

}  // namespace
