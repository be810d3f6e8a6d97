/*
 * Tells the unpacking notice from the boxes that report trouble.
 */
#include "fileimport/ImportReport.h"

#include "platform/Win32Api.h"
#include "shp/LoaderMessages.h"

namespace fileimport {

bool IsCompressedNotice(const Message& message) {
  // The same caption with the error icon's bit set counts as a problem.
  return message.caption == shp::kCompressedNoticeCaption && (message.style & MB_ICONERROR) == 0;
}

bool ReportsProblem(const ImportReport& report) {
  for (const Message& message : report.messages) {
    if (!IsCompressedNotice(message)) return true;
  }
  return false;
}

}  // namespace fileimport
