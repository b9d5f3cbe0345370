# The one place that sets the project's warning level; every target calls it.
function(picker_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    $<$<BOOL:${PICKER_WERROR}>:-Werror>)
endfunction()
