#pragma once

namespace cadrelle {

// Registers the dataflow kinds ("dataflow", "dataflow_any", "reader", "reader_default",
// "reader_accum", "writer", "writer_default", "writer_sum", "writer_strsum"), their collections
// ("readers", "writers") and the 27 converter type names, and installs the template library's
// "AutoExec" runner. Both programs call it once at start, after the object model's classes.
void RegisterDataflowClasses();

}  // namespace cadrelle
