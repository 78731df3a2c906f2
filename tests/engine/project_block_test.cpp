/*
 * Runs whole device blocks through audioProcessCallback and checks the samples that come out. Each
 * test builds a project, connects sources to its audio output and stores the project in
 * currentProject; the callback takes no project argument and finds it there. The pointer goes back
 * to null before the project is deleted, so that it does not dangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // The tolerance leaves room for a block whose samples miss the exact crest of the 0.5 sine.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    currentProject.store(nullptr);
    delete p;
}

// Eight sources rendered by the worker pool: each renders once a block, and
// what reaches the device is their sum (clipped), block after block.
TEST(ProjectBlock, PoolSmoke) {
    CProject* p = newProject(false);
    p->multicore = 1;
    std::vector<CTestSource*> sources;
    for (int i = 0; i < 8; ++i) {
        sources.push_back(addChild(p, new CTestSource(p, 100.0 + 50 * i)));
        connect(sources.back(), audioOut(p));
    }
    currentProject.store(p);
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    // One running phase per source, kept across blocks: a source rendered twice or skipped in a
    // block would drift away from this reference.
    std::vector<double> phase(8, 0.0);
    double worst = 0.0;
    for (int b = 0; b < 50; ++b) {
        audioProcessCallback(nullptr, outs, 0, 2, 256, nullptr, 0);
        for (int n = 0; n < 256; ++n) {
            float left = 0.0f, right = 0.0f;
            for (int i = 0; i < 8; ++i) {
                const float s = 0.5f * static_cast<float>(std::sin(phase[i]));
                phase[i] += 2.0 * 3.14159265358979 * (100.0 + 50 * i) / p->sampleRate;
                left += s;
                right += 0.5f * s;
            }
            // Clipped only after the sum: eight sources at 0.5 add up to at most 4.0 on the left
            // and 2.0 on the right.
            left = left > 1.0f ? 1.0f : (left < -1.0f ? -1.0f : left);
            right = right > 1.0f ? 1.0f : (right < -1.0f ? -1.0f : right);
            worst = std::max(worst, static_cast<double>(std::fabs(l[n] - left)));
            worst = std::max(worst, static_cast<double>(std::fabs(r[n] - right)));
        }
    }
    EXPECT_LT(worst, 1e-4);
    for (CTestSource* s : sources) EXPECT_EQ(s->renders.load(), 50);
    EXPECT_GE(p->pool->maxJobsPosted, 8);
    currentProject.store(nullptr);
    delete p;
}
