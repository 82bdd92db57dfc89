// The shape of a later emscripten's Fetch.js: requests kept by a handle allocator, not an array.
var Fetch = {
  xhrs: new HandleAllocator(),
};
function fetchXHR(fetch, onsuccess, onerror, onprogress, onreadystatechange) {
  var xhr = new XMLHttpRequest();
  var id = Fetch.xhrs.allocate(xhr);
  HEAPU32[fetch >> 2] = id;
}
