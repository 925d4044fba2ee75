// A test fixture run once against each engine the test run started (see
// HistorianEngine): InfluxDB's "open" one and VictoriaMetrics' "single" one;
// a test against an engine that was not started is skipped.
#pragma once

#include <gtest/gtest.h>

#include "support/HistorianEngine.h"

namespace tarnix::testing {

class EachEngine : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        if (!engine_.Running()) {
            GTEST_SKIP() << "no " << EngineName(GetParam()) << " server was started";
        }
    }

    HistorianEngine engine_{GetParam() == EngineKind::Influx ? "open" : "single", GetParam()};
};

}  // namespace tarnix::testing
