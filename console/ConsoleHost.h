#pragma once
// The batch host of ZTC: every message of the engine goes to standard output
// as the batch host writes it, and the converter can ask whether the engine
// said anything since a mark (a failed load that printed no reason gets one
// from the converter).

#include "platform/Host.h"

class ConsoleHost : public platform::BatchHost {
public:
    int messageBox(const platform::UserText& text, unsigned style) override;
    int askYesNo(const platform::UserText& text, int defaultAnswer = platform::IDNO) override;
    int askYesNoCancel(const platform::UserText& text, int defaultAnswer = platform::IDNO) override;

    // Number of messages shown so far.
    long messageCount() const { return m_messages; }

    // While a copy of the user's file is read (a pipe), the engine's messages
    // name the user's path in its place. Empty `actual`: no substitution.
    void showPathAs(const std::string& actual, const std::string& shown);

private:
    platform::UserText shown(const platform::UserText& text) const;

    long m_messages = 0;
    std::string m_actualPath;
    std::string m_shownPath;
};
