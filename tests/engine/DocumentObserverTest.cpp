/*
 * Checks the list that passes document changes on to its observers. Recorder logs every call it
 * gets and, when given a list and a target, removes that target from inside its own callback, so
 * the second test can change the list while a notify is running. An observer added twice is called
 * once, a removed one hears nothing more, a notify without a page passes -1, and an observer
 * removed during a notify before its turn is skipped.
 */
#include "engine/model/DocumentObserver.h"

#include <gtest/gtest.h>

namespace {
struct Recorder : DocumentObserver {
    std::vector<std::pair<DocumentChange, int>> seen;
    DocumentObservers* removeFrom = nullptr;
    DocumentObserver* toRemove = nullptr;
    void documentChanged(DocumentChange c, int page) override {
        seen.emplace_back(c, page);
        if (removeFrom) removeFrom->remove(toRemove);
    }
};
}  // namespace

TEST(DocumentObservers, EveryRegisteredViewHearsEachChangeOnce) {
    DocumentObservers observers;
    Recorder a, b;
    observers.add(&a);
    observers.add(&a);  // registering twice still notifies once
    observers.add(&b);
    observers.notify(DocumentChange::Page, 4);
    observers.remove(&b);
    observers.notify(DocumentChange::Everything);
    ASSERT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(a.seen[0], std::make_pair(DocumentChange::Page, 4));
    EXPECT_EQ(a.seen[1], std::make_pair(DocumentChange::Everything, -1));
    EXPECT_EQ(b.seen.size(), 1u);
}

TEST(DocumentObservers, AnObserverRemovedDuringNotificationIsNotCalled) {
    // A view closing in reaction to a change takes another one down with it.
    DocumentObservers observers;
    Recorder first, second;
    first.removeFrom = &observers;
    first.toRemove = &second;
    observers.add(&first);
    observers.add(&second);
    observers.notify(DocumentChange::Styles);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_TRUE(second.seen.empty());
    // Only first is left: the removal made inside the callback changed the list itself.
    EXPECT_EQ(observers.size(), 1u);
}
