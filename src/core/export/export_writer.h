#pragma once
// One export format: receives the survey and writes its file(s). Nothing is
// visible under the final name(s) until Finish succeeds; a writer destroyed
// before that removes what it wrote.

#include <string>
#include <vector>

#include "core/export/block_writer.h"
#include "core/export/survey_ping.h"

namespace kavrel {

class ExportWriter : public SurveySink {
public:
    // Opens the output, whose full buffers go to `blocks` (null: written at
    // once); false with Error() set.
    virtual bool Begin(const std::string& path, BlockWriter* blocks) = 0;
    // Completes the output and puts it under its final name(s).
    virtual bool Finish() = 0;
    // The files Finish put in place, in order.
    virtual std::vector<std::string> WrittenFiles() const = 0;
    virtual std::string Error() const = 0;
};

}  // namespace kavrel
