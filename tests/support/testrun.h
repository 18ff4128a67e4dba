// A run's context as the program builds it (StartRun), for tests that call
// a step directly: the information file beside the test program, the SYSTEM
// folder, the client folder given (else found as the run finds it), the
// language tokens read from the file, and the test's reporter. The
// information file must be there: a run without one never gets to a step.
#pragma once

#include <string>

#include "app/runsetup.h"
#include "run/runcontext.h"

class TestRun {
public:
    explicit TestRun(CRunReporter& reporter, const std::string& clientFolder = "");
    // The same, with the settings given (a preview, a run at the restart).
    TestRun(CRunReporter& reporter, const RunSettings& settings);
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    const RunContext& Context() const { return m_start.ctx; }
    operator const RunContext&() const { return m_start.ctx; }

private:
    void ExpectStarted() const;

    const RunStart m_start;
};
