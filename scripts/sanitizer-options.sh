# Sourced by the scripts that run sanitizer builds: stop at the first report, with a stack.
suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/leak-suppressions.txt
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
