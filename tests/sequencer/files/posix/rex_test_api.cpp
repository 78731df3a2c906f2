// The test loop library as the native test programs have it: linked in.
#include "../rex_test_api.h"
#include "test_rex_library.h"

bool openTestRex(CRexApi* api) {
    api->initialize = REXInitializeDLL;
    api->uninitialize = REXUninitializeDLL;
    api->create = REXCreate;
    api->destroy = REXDelete;
    api->getInfo = REXGetInfo;
    api->getSliceInfo = REXGetSliceInfo;
    api->setOutputSampleRate = REXSetOutputSampleRate;
    api->renderSlice = REXRenderSlice;
    return true;
}
void closeTestRex(CRexApi* api) { *api = CRexApi(); }
void setTestRexInit(const CRexApi&, int32_t result) { TestRexSetInitResult(result); }
int32_t testRexOpenCount(const CRexApi&) { return TestRexOpenCount(); }
