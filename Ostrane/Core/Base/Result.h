#pragma once

// Result of most engine operations: 0 is success, 1 the generic failure.
// Other non-zero codes belong to the operation that made them (the PSD
// decoder's error codes, for one); callers pass any non-zero value up as is.
enum OEResultEnum : int {
  OE_OK = 0,
  OE_FAIL = 1,
};

#define OE_RETURN_IF_FAILED(expr)                                    \
  do {                                                               \
    const OEResultEnum oeResult_ = static_cast<OEResultEnum>(expr);  \
    if (oeResult_ != OE_OK) return oeResult_;                        \
  } while (0)
