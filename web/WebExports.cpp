// The module's C interface, called from the page's worker (see
// site/ShpModule.js): a request is filled file by file straight in the
// module's memory, converted once, and its result read as JSON and GLB
// bytes. Every object handed out is freed by its own call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>
#include <string>

#include "WebConversion.h"
#include "fileimport/FileKind.h"
#include "writers/JsonRelease.h"

namespace {

struct WebResult {
  web::Conversion conversion;
  std::string json;
};

std::string ResultJson(const web::Conversion& conversion) {
  using Json = nlohmann::json;
  Json messages = Json::array();
  const writers::JsonReleaser releasedMessages(messages);
  for (const fileimport::Message& message : conversion.messages) {
    // The box's MB_* bits, so that the page can tell an error from a notice.
    messages.push_back(
        {{"caption", message.caption}, {"text", message.text}, {"style", message.style}});
  }
  Json meshes = Json::array();
  const writers::JsonReleaser releasedMeshes(meshes);
  for (const web::MeshSummary& mesh : conversion.meshes) {
    meshes.push_back({{"name", mesh.name},
                      {"material", mesh.material},
                      {"vertices", mesh.vertices},
                      {"triangles", mesh.triangles}});
  }
  Json objects = Json::array();
  for (const web::ObjectSummary& object : conversion.objects) {
    objects.push_back({{"number", object.number},
                       {"name", object.name},
                       {"origin", {object.origin[0], object.origin[1], object.origin[2]}},
                       {"debris", object.debris},
                       {"meshes", object.meshes}});
  }
  Json result = {{"converted", conversion.converted},
                 {"messages", messages},
                 {"warnings", conversion.warnings},
                 {"failure", conversion.failure},
                 {"meshes", meshes},
                 {"objects", objects},
                 {"counts",
                  {{"meshes", conversion.meshes.size()},
                   {"vertices", conversion.vertices},
                   {"triangles", conversion.triangles},
                   {"materials", conversion.materials},
                   {"texturesWanted", conversion.texturesWanted},
                   {"texturesFound", conversion.texturesFound}}}};
  const writers::JsonReleaser releasedResult(result);
  // Names from the browser are UTF-8 already and the model's are made so;
  // anything else is replaced rather than refused.
  return result.dump(-1, ' ', false, Json::error_handler_t::replace);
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
