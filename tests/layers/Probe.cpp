// One include, named by the test that compiles this file against a library.
#include KAVEN_PROBE_HEADER
