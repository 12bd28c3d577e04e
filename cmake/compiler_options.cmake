# Sanitizers apply to everything built here, so that tests and the library agree.
if(LUNVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(LUNVEK_TSAN)
  if(LUNVEK_SANITIZE)
    message(FATAL_ERROR "LUNVEK_TSAN and LUNVEK_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Warnings for the project's own targets only (dependencies are included as system headers).
function(lunvek_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LUNVEK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
