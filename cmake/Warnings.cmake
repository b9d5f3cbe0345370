# The one place that sets the project's warning level; every target calls it.
function(picker_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    # GCC 12 reports std::string concatenation inlined at -O2 as overlapping
    # memcpy (GCC bug 105329), a false positive in libstdc++'s own code.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
    $<$<BOOL:${PICKER_WERROR}>:-Werror>)
endfunction()
