#include <gtest/gtest.h>

#include "engine/engine_callback.h"
#include "graph_fixture.h"

using namespace enginetest;

TEST(ProjectBlock, SourceReachesTheDeviceOutputs) {
    CProject* p = newProject();
    CTestSource* s = addChild(p, new CTestSource(p, 441.0));
    connect(s, audioOut(p));
    currentProject.store(p);
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    audioProcessCallback(nullptr, outs, 0, 2, 256, nullptr, 0);
    float peak = 0;
    for (float v : l) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    currentProject.store(nullptr);
    delete p;
}

TEST(ProjectBlock, PoolSmoke) {
    CProject* p = newProject(false);
    p->multicore = 1;
    for (int i = 0; i < 8; ++i) connect(addChild(p, new CTestSource(p, 100.0 + 50 * i)), audioOut(p));
    currentProject.store(p);
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    for (int b = 0; b < 50; ++b) audioProcessCallback(nullptr, outs, 0, 2, 256, nullptr, 0);
    EXPECT_GE(p->pool->maxJobsPosted, 8);
    currentProject.store(nullptr);
    delete p;
}
