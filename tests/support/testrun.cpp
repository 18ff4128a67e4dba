/*
 * Both constructors end in one that sets the client folder before resolving the context.
 */
#include "support/testrun.h"

#include "app/runsetup.h"

#include "framework/wnd.h"

// Passes m_reporter as a reference before it is constructed; being declared before m_ctx, it is
// built by the time m_ctx receives it.
TestRun::TestRun(BOOL showUI, const std::string& clientFolder) : TestRun(m_reporter, showUI, clientFolder)
{
}

TestRun::TestRun(CRunReporter& reporter, BOOL showUI, const std::string& clientFolder)
    : m_reporter(showUI ? CWindowReporter::showAll : CWindowReporter::showErrors, CWnd::GetDesktopWindow()),
      m_ctx(reporter)
{
    m_ctx.clientFolder = clientFolder.c_str();
    ResolveRunContext(m_ctx);
}
