# FetchWebClient.cpp stops a request in flight through emscripten's private list of requests:
# Fetch.xhrs, an array that holds the XMLHttpRequest of the fetch with id N at N - 1. Another
# emscripten may keep them otherwise, and the stop would then do nothing without a word: this
# fails instead when `fetch_js` (emscripten's src/Fetch.js) does not keep them so.
# In a build: include() it with fetch_js set; alone: cmake -Dfetch_js=FILE -P CheckFetchLayout.cmake
if(NOT EXISTS "${fetch_js}")
  message(FATAL_ERROR "emscripten's Fetch.js is not at ${fetch_js}: the web client's stop cannot be checked")
endif()
file(READ "${fetch_js}" fetch_source)
foreach(expected IN ITEMS "xhrs: []," "Fetch.xhrs.push(xhr);" "var id = Fetch.xhrs.length;")
  string(FIND "${fetch_source}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${fetch_js} does not keep a fetch's XMLHttpRequest at Fetch.xhrs[id - 1] "
                        "(no \"${expected}\"): web/FetchWebClient.cpp's stopRequest must follow its layout")
  endif()
endforeach()
