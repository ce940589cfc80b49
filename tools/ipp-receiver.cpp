// An IPP printer stand-in: listens on 127.0.0.1, prints its port, and takes Print-Job requests of
// any document format, saving each document as job-N.prn and the request's job-name and
// requesting-user-name as job-N.attrs (two lines) in DIR. Answers with the job's id N. Other
// operations get server-error-operation-not-supported. Ends on SIGTERM.
//
//   ipp-receiver --dir DIR
#include "loopbackport.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Looks the attribute up in any group and with any value tag, and takes its first value; a missing
// attribute or one without a string value gives an empty string, which leaves that line of
// job-N.attrs blank.
std::string StringOf(ipp_t* request, const char* name)
{
    ipp_attribute_t* attr = ippFindAttribute(request, name, IPP_TAG_ZERO);
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

void Respond(http_t* http, ipp_t* response)
{
    // The fields are cleared first so that none left from the request go out with the reply, and
    // Content-Length is set from ippLength so the client knows where the IPP message ends.
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, size_t(ippLength(response)));
    if (httpWriteResponse(http, HTTP_STATUS_OK) == 0) {
        // The write state is reset to idle so that ippWrite starts from the message header, and
        // ippWrite is called again until it reports the data state, because it writes the message
        // in parts.
        ippSetState(response, IPP_STATE_IDLE);
        while (ippWrite(http, response) != IPP_STATE_DATA) {
        }
    }
    // Flushed so that the whole reply has left before the next request is read or the connection
    // is closed.
    httpFlushWrite(http);
}

// One request on an accepted connection; false when the connection is done.
bool Serve(http_t* http, const std::string& dir, int* nextJob)
{
    char resource[1024];
    http_state_t state;
    // httpReadRequest reports waiting until a request line has arrived, so it is polled every
    // millisecond; any state other than POST, including an error or a closed connection, ends the
    // connection.
    while ((state = httpReadRequest(http, resource, sizeof resource)) == HTTP_STATE_WAITING)
        usleep(1000);
    if (state != HTTP_STATE_POST)
        return false;
    http_status_t status;
    // httpUpdate reads the header fields and returns continue until they are all in.
    while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
    }
    if (status != HTTP_STATUS_OK)
        return false;
    ipp_t* request = ippNew();
    ipp_state_t read;
    // The attribute part is complete once ippRead reaches the data state; the document bytes
    // follow on the same stream and are read below.
    while ((read = ippRead(http, request)) != IPP_STATE_DATA) {
        if (read == IPP_STATE_ERROR) {
            ippDelete(request);
            return false;
        }
    }
    // ippNewResponse answers with the request's id, and the status stays successful unless the
    // operation is refused below.
    ipp_t* response = ippNewResponse(request);
    if (ippGetOperation(request) == IPP_OP_PRINT_JOB) {
        // Ids start at 1 in main and go up by one for each Print-Job across all connections, so
        // the second job is saved as job-2.prn with job-2.attrs.
        const int id = (*nextJob)++;
        const std::string base = dir + "/job-" + std::to_string(id);
        // The document goes to a .part name and is renamed only after job-N.attrs is written, so
        // anyone who sees job-N.prn finds the attributes file already there.
        FILE* out = std::fopen((base + ".prn.part").c_str(), "wb");
        char buffer[65536];
        ssize_t n;
        // httpRead2 returns 0 at the end of the request body and a negative value on error, and
        // either one ends the copy.
        while ((n = httpRead2(http, buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, size_t(n), out);
        std::fclose(out);
        if (FILE* attrs = std::fopen((base + ".attrs").c_str(), "w")) {
            std::fprintf(attrs, "%s\n%s\n", StringOf(request, "job-name").c_str(), StringOf(request, "requesting-user-name").c_str());
            std::fclose(attrs);
        }
        std::rename((base + ".prn.part").c_str(), (base + ".prn").c_str());
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", id);
        ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_COMPLETED);
    } else {
        ippSetStatusCode(response, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
        // The unread body is thrown away so that the next read on this connection starts at a
        // request line.
        httpFlush(http);
    }
    Respond(http, response);
    ippDelete(response);
    ippDelete(request);
    // With keep-alive the caller serves another request on the same connection; otherwise the
    // connection is closed.
    return httpGetKeepAlive(http) == HTTP_KEEPALIVE_ON;
}
}

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--dir") != 0) {
        std::fputs("usage: ipp-receiver --dir DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[2];
    // With SIGPIPE ignored, a client that hangs up early makes the write fail instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);
    const int listener = ListenAndTellPort("ipp-receiver");
    if (listener < 0)
        return 1;
    int nextJob = 1;
    for (;;) {
        // The accept blocks; when it fails, the loop simply waits for the next connection.
        http_t* http = httpAcceptConnection(listener, 1);
        if (!http)
            continue;
        // Connections are served one at a time, each one until Serve returns false.
        while (Serve(http, dir, &nextJob)) {
        }
        httpClose(http);
    }
}
