#include "support/testrun.h"

#include "app/runsetup.h"

#include <gtest/gtest.h>

#include "framework/wnd.h"

TestRun::TestRun(BOOL showUI, const std::string& clientFolder) : TestRun(m_reporter, showUI, clientFolder)
{
}

namespace {

RunSettings SettingsWith(const std::string& clientFolder)
{
    RunSettings settings;
    settings.clientFolder = clientFolder.c_str();
    return settings;
}

} // namespace

TestRun::TestRun(CRunReporter& reporter, BOOL showUI, const std::string& clientFolder)
    : m_reporter(showUI ? CWindowReporter::showAll : CWindowReporter::showErrors, CWnd::GetDesktopWindow()),
      m_start(StartRun(SettingsWith(clientFolder), reporter))
{
    ExpectStarted();
}

TestRun::TestRun(CRunReporter& reporter, const RunSettings& settings)
    : m_reporter(CWindowReporter::showAll, CWnd::GetDesktopWindow()), m_start(StartRun(settings, reporter))
{
    ExpectStarted();
}

void TestRun::ExpectStarted() const
{
    // A step is only ever run on a started run's context.
    if (!m_start.started)
        ADD_FAILURE() << "the run does not start beside the test program: message " << m_start.whyNot.id;
}
