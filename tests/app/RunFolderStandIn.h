#pragma once
// Stands in for the user's run folder, where the single instance's socket
// lies, in this process and in the starts of the driven program it runs
// (TABVANE_TEST_RUN_FOLDER), so that the test's starts meet one another and
// no other run of the user. A folder that cannot be had leaves the starts
// without one. The folder's name reaches the starts as its own bytes, also
// when they are not UTF-8.

#include <QProcessEnvironment>

#include <string>
#include <utility>

#include "app/SingleInstance.h"
#include "platform/UserRunFolder.h"
#include "tests/common/EnvValue.h"

class RunFolderStandIn {
public:
    explicit RunFolderStandIn(std::string folder)
        : m_folder(std::move(folder)), m_variable(kVariable, m_folder) {
        platform::standInForUserRunFolder(m_folder + "/no-home", m_folder);
    }
    ~RunFolderStandIn() { platform::standInForUserRunFolder("", ""); }
    RunFolderStandIn(const RunFolderStandIn&) = delete;
    RunFolderStandIn& operator=(const RunFolderStandIn&) = delete;
    const std::string& folder() const { return m_folder; }
    // Where the socket of the test's starts lies ("" when nowhere).
    std::string socket() const { return SingleInstance::socketPath(); }
    void pass(QProcessEnvironment& env) const {
        // A QString would turn bytes that are not UTF-8 into others: the
        // value is copied as this process's environment holds it.
        QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
        for (const QString& key : own.keys())
            if (key != QLatin1String(kVariable)) own.remove(key);
        env.insert(own);
    }

private:
    static constexpr const char* kVariable = "TABVANE_TEST_RUN_FOLDER";
    std::string m_folder;
    EnvValue m_variable;
};
