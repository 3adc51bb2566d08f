# Run as a test (cmake -DROOT=<source folder> -P check_os_headers.cmake): fails when a
# library or program source outside platform/ includes a POSIX or Linux system header.
# Every way to the OS goes through qz::Platform, so that a test double can see and fail
# it; tests (*/tests/), benchmarks (bench/) and platform/ itself may include them.
set(posix_headers
  aio arpa/.* dirent dlfcn fcntl fnmatch ftw glob grp iconv langinfo libgen mqueue
  netdb net/.* netinet/.* nl_types poll pthread pwd regex sched semaphore signal spawn
  strings syslog termios ucontext unistd utime utmpx wordexp sys/.* linux/.* asm/.*
  bits/.* csignal)
list(JOIN posix_headers "|" alternatives)
set(pattern "^[ \t]*#[ \t]*include[ \t]*<(${alternatives})(\\.h)?>")

file(GLOB children LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources)
foreach(child ${children})
  # Source folders only: not the platform, tests' support, benchmarks, build trees or
  # the repository's own files.
  if(NOT IS_DIRECTORY ${ROOT}/${child} OR child MATCHES "^(\\.|platform$|bench$|cmake$|scripts$)"
     OR EXISTS ${ROOT}/${child}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found ${ROOT}/${child}/*.cpp ${ROOT}/${child}/*.h ${ROOT}/${child}/*.cc
       ${ROOT}/${child}/*.hpp)
  list(APPEND sources ${found})
endforeach()

set(offenders)
foreach(source ${sources})
  if(source MATCHES "/tests/")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "${pattern}")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${ROOT} ${source})
    string(STRIP "${line}" line)
    list(APPEND offenders "${name}: ${line}")
  endforeach()
endforeach()

list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "POSIX or Linux headers outside platform/ (go through qz::Platform):\n  ${text}")
endif()
message(STATUS "${count} sources outside platform/ include no POSIX or Linux header")
