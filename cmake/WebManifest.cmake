# cmake -DSITE=DIR -P WebManifest.cmake: writes DIR/files.json, the sizes the page's loading bar
# counts to and a version that keeps browsers from mixing files of two builds.
foreach(name tollbrook.wasm tollbrook.data)
  file(SIZE ${SITE}/${name} size_${name})
endforeach()
file(SHA256 ${SITE}/tollbrook.wasm hash)
string(SUBSTRING ${hash} 0 12 version)
file(WRITE ${SITE}/files.json.tmp
  "{\"version\": \"${version}\", \"tollbrook.wasm\": ${size_tollbrook.wasm}, "
  "\"tollbrook.data\": ${size_tollbrook.data}}\n")
file(RENAME ${SITE}/files.json.tmp ${SITE}/files.json)
