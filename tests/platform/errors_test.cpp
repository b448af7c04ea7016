// The error manager's hold: an operation that tells its own failure keeps the parts
// beneath it from telling the same fault first.
#include "platform/errors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <thread>

using dorvel::platform::ErrorManager;
using dorvel::platform::HeldMessages;

namespace {
// Gathers the text of what reaches the manager's sink, in order, for as long as the object lives;
// the first argument is dropped.
struct Collected {
    QStringList texts;
    Collected()
    {
        ErrorManager::instance().setSink([this](const QString &, const QString &t) { texts << t; });
    }
    // The sink holds a pointer to this object, so it must be replaced before texts is destroyed.
    ~Collected() { ErrorManager::instance().useStandardError(); }
};
} // namespace

TEST(HeldMessages, WhatTheOperationToldItselfGoesNoFurtherAndTheRestIsPassedOn)
{
    Collected c;
    {
        HeldMessages hold;
        ErrorManager::instance().message(QStringLiteral("abajo"));
        EXPECT_EQ(hold.held(), QStringList{QStringLiteral("abajo")});
        hold.told();
    }
    // Checked after the inner block because an untold hold passes its messages on only when it is
    // destroyed.
    EXPECT_EQ(c.texts, QStringList());
    {
        HeldMessages hold;
        ErrorManager::instance().message(QStringLiteral("no contado"));
    }
    EXPECT_EQ(c.texts, QStringList{QStringLiteral("no contado")});
}

TEST(HeldMessages, NestsAndHoldsOnlyItsOwnThread)
{
    Collected c;
    {
        HeldMessages outer;
        {
            HeldMessages inner;
            ErrorManager::instance().message(QStringLiteral("dentro"));
            // The join makes the other thread's append to texts finish before the next line reads
            // it, so no lock is needed.
            std::thread([] { ErrorManager::instance().message(QStringLiteral("otro hilo")); }).join();
            EXPECT_EQ(c.texts, QStringList{QStringLiteral("otro hilo")});
        } // passed on to the outer hold
        EXPECT_EQ(outer.held(), QStringList{QStringLiteral("dentro")});
        // Without this, "dentro" would reach the sink when outer ends and the last check would
        // find two texts.
        outer.told();
    }
    EXPECT_EQ(c.texts, QStringList{QStringLiteral("otro hilo")});
}
