#pragma once
// A paint sink that keeps what is drawn into it, to be drawn again later
// on another sink. The song grid records the parts' content while it holds
// the model lock and replays it when it paints, so that the paint reads
// no event list. What lies wholly outside the bounds is not kept, nor a
// repeat of the drawing just kept, nor anything past a size limit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editing/paint_sink.h"

class CPaintRecord : public CPaintSink {
public:
    // Drawing wholly outside 0..width x 0..height is dropped.
    void start(int32_t width, int32_t height);
    // Where the next item's drawing starts (it keeps its own colours):
    // what lies between two marks is one item's drawing.
    size_t mark() {
        keptAny = false;
        return ops.size();
    }
    bool full() const { return ops.size() >= kMaxOps; }
    size_t size() const { return ops.size(); }

    void setColor(Color c) override { color = c; }
    void line(int x0, int y0, int x1, int y1) override;
    void fillRect(int x0, int y0, int x1, int y1) override;
    void frameRect(int x0, int y0, int x1, int y1) override;
    void drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) override;
    // Kept as the element itself, so that the replay paints its frame,
    // gradient or image. Elements are the program's static objects.
    void drawElement(CLookElement* e, int x0, int y0, int x1, int y1) override;
    // Kept with its flags and clip; the replay cuts the clip to its own.
    void drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1,
                       int cy1) override;
    int clipLeft() const override { return 0; }

    // Draws what lies between the marks and meets the clip rectangle
    // (right and bottom exclusive) onto the sink.
    void replay(CPaintSink* sink, size_t from, size_t to, int32_t clipX1, int32_t clipY1, int32_t clipX2,
                int32_t clipY2) const;

    // Enough for every pixel of a large grid several times over.
    static constexpr size_t kMaxOps = size_t(1) << 21;

private:
    enum Kind : int32_t { opColor, opLine, opFill, opFrame, opText, opElement, opElementIn };
    struct Op {
        int32_t kind;
        int32_t x0, y0, x1, y1;  // the colour in x0 for opColor
        int32_t extra;           // text index for opText, element index for opElement and opElementIn
    };
    // What an opElementIn keeps beside its rectangle.
    struct ElementIn {
        int32_t flags;
        int32_t cx0, cy0, cx1, cy1;
    };
    void add(int32_t kind, int x0, int y0, int x1, int y1, int32_t extra);

    std::vector<Op> ops;
    std::vector<CStr> texts;
    std::vector<int32_t> textFlags;
    std::vector<CLookElement*> elements;
    std::vector<ElementIn> elementsIn;  // by element index; unused for opElement
    int32_t width = 0, height = 0;
    Color color = 0, kept = 0;
    bool keptAny = false;
};
