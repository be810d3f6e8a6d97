// The module's C interface, called from the page's worker (see
// site/ShpModule.js): a request is filled file by file straight in the
// module's memory, converted once, and its result read as JSON and GLB
// bytes. Every object handed out is freed by its own call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "WebConversion.h"
#include "fileimport/FileKind.h"
#include "writers/JsonText.h"

namespace {

struct WebResult {
  web::Conversion conversion;
  std::string json;
};

// Written as it goes (see writers/JsonText.h): no tree is let go while
// memory running out unwinds. The members come in the order of their names.
// Names from the browser are UTF-8 already and the model's are made so;
// anything else is replaced rather than refused.
std::string ResultJson(const web::Conversion& conversion) {
  writers::JsonText json;
  json.BeginObject().Key("converted").Bool(conversion.converted);
  json.Key("counts").BeginObject().Key("materials").Value(conversion.materials);
  json.Key("meshes").Value(conversion.meshes.size());
  json.Key("texturesFound").Value(conversion.texturesFound);
  json.Key("texturesWanted").Value(conversion.texturesWanted);
  json.Key("triangles").Value(conversion.triangles).Key("vertices").Value(conversion.vertices);
  json.EndObject().Key("failure").StringReplacingInvalid(conversion.failure);
  json.Key("meshes").BeginArray();
  for (const web::MeshSummary& mesh : conversion.meshes) {
    json.BeginObject().Key("material").StringReplacingInvalid(mesh.material);
    json.Key("name").StringReplacingInvalid(mesh.name).Key("triangles").Value(mesh.triangles);
    json.Key("vertices").Value(mesh.vertices).EndObject();
  }
  json.EndArray().Key("messages").BeginArray();
  for (const fileimport::Message& message : conversion.messages) {
    // The box's MB_* bits, so that the page can tell an error from a notice.
    json.BeginObject().Key("caption").StringReplacingInvalid(message.caption);
    json.Key("style").Value(message.style).Key("text").StringReplacingInvalid(message.text);
    json.EndObject();
  }
  json.EndArray().Key("objects").BeginArray();
  for (const web::ObjectSummary& object : conversion.objects) {
    json.BeginObject().Key("debris").Bool(object.debris).Key("meshes").BeginArray();
    for (std::size_t mesh : object.meshes) json.Value(mesh);
    json.EndArray().Key("name").StringReplacingInvalid(object.name);
    json.Key("number").Value(object.number).Key("origin").BeginArray();
    for (float value : object.origin) json.Value(value);
    json.EndArray().EndObject();
  }
  json.EndArray().Key("warnings").BeginArray();
  for (const std::string& warning : conversion.warnings) json.StringReplacingInvalid(warning);
  json.EndArray().EndObject();
  return json.Take();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE web::ConversionRequest* shpweb_request_new() {
  return new (std::nothrow) web::ConversionRequest();
}

EMSCRIPTEN_KEEPALIVE void shpweb_request_free(web::ConversionRequest* request) {
  delete request;
}

// Room for one file of `size` bytes, the SHP file when `isShp` is set and
// a bitmap otherwise; the caller copies the bytes there. Null when there
// is not enough memory.
EMSCRIPTEN_KEEPALIVE std::uint8_t* shpweb_request_file(web::ConversionRequest* request,
                                                       const char* name, std::size_t size,
                                                       int isShp) {
  try {
    web::InputFile file{name ? name : "", std::vector<std::uint8_t>(size)};
    web::InputFile* kept = nullptr;
    if (isShp) {
      request->shp = std::move(file);
      kept = &request->shp;
    } else {
      request->bitmaps.push_back(std::move(file));
      kept = &request->bitmaps.back();
    }
    // A file of no bytes still needs an address that is not null.
    static std::uint8_t none;
    return kept->bytes.empty() ? &none : kept->bytes.data();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The loader's rule for a file whose first `headSize` bytes are at `head`
// and last `tailSize` at `tail`: 0 plain, 1 compressed, 2 no SHP file (the
// loader refuses it without reading further).
EMSCRIPTEN_KEEPALIVE int shpweb_file_kind(const std::uint8_t* head, std::size_t headSize,
                                          const std::uint8_t* tail, std::size_t tailSize) {
  switch (fileimport::KindOfShpFile(head, headSize, tail, tailSize)) {
    case fileimport::ShpFileKind::Plain:
      return 0;
    case fileimport::ShpFileKind::Compressed:
      return 1;
    case fileimport::ShpFileKind::NotShp:
      break;
  }
  return 2;
}

// Converts the request; null only when the result itself does not fit.
EMSCRIPTEN_KEEPALIVE WebResult* shpweb_convert(web::ConversionRequest* request, int dropDebris) {
  request->dropDebris = dropDebris != 0;
  WebResult* result = new (std::nothrow) WebResult();
  if (!result) return nullptr;
  result->conversion = web::Convert(*request);
  try {
    result->json = ResultJson(result->conversion);
  } catch (const std::bad_alloc&) {
    delete result;
    return nullptr;
  }
  return result;
}

EMSCRIPTEN_KEEPALIVE const char* shpweb_result_json(const WebResult* result) {
  return result->json.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shpweb_result_glb(const WebResult* result) {
  return result->conversion.glb.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t shpweb_result_glb_size(const WebResult* result) {
  return result->conversion.glb.size();
}

EMSCRIPTEN_KEEPALIVE void shpweb_result_free(WebResult* result) {
  delete result;
}

}  // extern "C"
