// GUI thread: one loop of the loop library.
#include "sequencer/files/rex_session.h"

#include <vector>

#include "framework/base/file_stream.h"

namespace {

// The file's bytes; false when it cannot be opened or sized.
bool readWholeFile(const CStr& path, std::vector<char>* bytes) {
    CFileStream f(path, 0);
    if (!f.isOpen()) return false;
    // The size is where the stream stands after a seek to its end. A failed seek gives -1, so the
    // test below turns away failures and empty files alike.
    const int size = f.seek(0, 2) >= 0 ? f.tell() : -1;
    if (size <= 0) return false;
    f.seek(0, 0);
    bytes->resize(static_cast<size_t>(size));
    return f.read(bytes->data(), size) == size;
}

}  // namespace

CRexSession::CRexSession(const CRexApi& a, const CStr& path, int32_t rate) : api(a) {
    if (!api.initialize || !api.create || !api.getInfo || !api.getSliceInfo || !api.renderSlice) return;
    // Any other answer ends here, kRexAlreadyInitialised included. initialised then stays false,
    // and the destructor leaves alone an initialisation this session did not make.
    if (api.initialize() != kRexNoError) return;
    initialised = true;
    std::vector<char> bytes;
    if (!readWholeFile(path, &bytes)) return;
    const int32_t r = api.create(&handle, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, nullptr);
    std::vector<char>().swap(bytes);
    if (r != kRexNoError || !handle) return;
    // The rate goes in before any slice is asked for, because slice lengths are counted in frames
    // at the output rate.
    if (api.setOutputSampleRate) api.setOutputSampleRate(handle, rate);
    opened = api.getInfo(handle, static_cast<int32_t>(sizeof info), &info) == kRexNoError;
}

CRexSession::~CRexSession() {
    // The handle is tested, not opened: create may have succeeded where getInfo then failed. The
    // loop goes before the library is closed.
    if (handle && api.destroy) api.destroy(&handle);
    if (initialised && api.uninitialize) api.uninitialize();
}

int32_t CRexSession::sliceFrames(int32_t slice, int32_t* position) {
    CRexSliceInfo s = {};
    if (opened) api.getSliceInfo(handle, slice, static_cast<int32_t>(sizeof s), &s);
    if (position) *position = s.position;
    return s.frames > 0 ? s.frames : 0;
}

void CRexSession::render(int32_t slice, int32_t frames, float* left, float* right) {
    float* buffers[2] = {left, right};
    if (opened && frames > 0) api.renderSlice(handle, slice, frames, buffers);
}

int16_t rexSample16(float v) {
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (!(v == v)) return 0;
    const double s = static_cast<double>(v) * 32767.0;
    if (s >= 32767.0) return 32767;
    if (s <= -32767.0) return -32767;
    return static_cast<int16_t>(s);
}
