// Built only by the layout tests: it stands for a file of the facility it is linked to that
// includes PROBE_HEADER.
#include PROBE_HEADER
