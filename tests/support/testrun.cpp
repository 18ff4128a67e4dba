#include "support/testrun.h"

#include <gtest/gtest.h>

namespace {

RunSettings SettingsWith(const std::string& clientFolder)
{
    RunSettings settings;
    settings.clientFolder = clientFolder.c_str();
    return settings;
}

} // namespace

TestRun::TestRun(CRunReporter& reporter, const std::string& clientFolder)
    : TestRun(reporter, SettingsWith(clientFolder))
{
}

TestRun::TestRun(CRunReporter& reporter, const RunSettings& settings) : m_start(StartRun(settings, reporter))
{
    ExpectStarted();
}

void TestRun::ExpectStarted() const
{
    // A step is only ever run on a started run's context.
    if (!m_start.started)
        ADD_FAILURE() << "the run does not start beside the test program: message " << m_start.whyNot.id;
}
