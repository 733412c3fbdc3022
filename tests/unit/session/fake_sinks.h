/*
 * Implements all six dispatcher sink interfaces in one final class, so a single object can be
 * handed in wherever any of those sinks is needed. Recorded bytes are also kept apart in recorded,
 * and numbers are printed in short form so the expected call lines stay easy to read.
 */
#pragma once
// One fake for every dispatcher hand-off: each call appends a short line to
// `calls`, so a test can check what happened and in which order.

#include <string>
#include <vector>

#include "core/session/dispatch_sinks.h"

namespace kavrel {

class RecordingSinks final : public RecordSink,
                             public CommandQueueSink,
                             public DisplaySink,
                             public ControlPanelSink,
                             public DepthOutputSink,
                             public PrinterSink {
public:
    std::vector<std::string> calls;
    std::vector<std::string> recorded;  // bytes given to WriteRecord

    void WriteRecord(std::string_view bytes) override {
        calls.push_back("record");
        // Each chunk of bytes is copied into its own string, so the view does not have to stay
        // valid after the call.
        recorded.emplace_back(bytes);
    }
    int WritePositionRecord() override {
        calls.push_back("position record");
        // Every position record request returns the fixed value 1.
        return 1;
    }
    void AcknowledgeCommand(int id) override { calls.push_back("ack " + std::to_string(id)); }
    void QueueCommand(int id) override { calls.push_back("queue " + std::to_string(id)); }
    void SetRange(double r) override { calls.push_back("range " + Num(r)); }
    void AddMainPing(DisplayPing) override { calls.push_back("main ping"); }
    void AddZoomPing(DisplayPing) override { calls.push_back("zoom ping"); }
    void SetZoomWindow(double r, double o) override {
        calls.push_back("zoom window " + Num(r) + " " + Num(o));
    }
    void ApplyConfiguration() override { calls.push_back("apply configuration"); }
    void Annotate(std::string_view text) override {
        calls.push_back("annotate " + std::string(text));
    }
    void RelayoutZoom() override { calls.push_back("relayout zoom"); }
    void RefreshFromReplies() override { calls.push_back("panel replies"); }
    void RefreshAfterPing() override { calls.push_back("panel ping"); }
    void UpdatePositionDisplay() override { calls.push_back("panel position"); }
    void SetDepthText(std::string_view text) override {
        calls.push_back("depth text " + std::string(text));
    }
    void OnPing() override { calls.push_back("depth out"); }
    void PrintPing(DisplayPing, bool zoom) override {
        calls.push_back(zoom ? "print zoom" : "print main");
    }

    // Matches a whole logged line and ignores order; a test that cares about order compares calls
    // directly.
    bool Has(const std::string& call) const {
        for (const auto& c : calls) {
            if (c == call) return true;
        }
        return false;
    }

private:
    // to_string prints six decimals, then trailing zeros and a bare point are cut: 50.0 gives
    // "50", 12.5 gives "12.5" and 0.0 gives "0".
    static std::string Num(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

}  // namespace kavrel
