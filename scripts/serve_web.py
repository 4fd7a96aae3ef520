"""The server of scripts/serve-web: static files, on 127.0.0.1 only.

The page's files at /, the served folder under /files/, nothing cached, so
that a circuit saved in the meantime is what the page reads again. Only
regular files whose real path lies inside their folder are served (a link
out of it is not followed), no folder is listed, and a request whose Host is
not this server's loopback address is refused with 421: a page of another
site that renames itself to 127.0.0.1 (DNS rebinding) reads nothing.
"""
import email.utils
import functools
import http
import http.server
import os
import sys
import urllib.parse


def lies_inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, page_dir, files_dir, **kwargs):
        self.files_dir = files_dir
        super().__init__(*args, directory=page_dir, **kwargs)

    def route_path(self, route):
        """The file a route names as text, and the folder it must lie in."""
        # The base class drops "..", so a path stays inside its folder by name.
        if route == "/files" or route.startswith("/files/"):
            inner = super().translate_path(route[len("/files"):] or "/")
            return os.path.join(self.files_dir, os.path.relpath(inner, self.directory)), self.files_dir
        return super().translate_path(route), self.directory

    def host_is_allowed(self):
        port = self.server.server_address[1]
        host = (self.headers.get("Host") or "").lower()
        return host in ("127.0.0.1:%d" % port, "localhost:%d" % port, "[::1]:%d" % port)

    def send_head(self):
        if not self.host_is_allowed():
            self.send_error(http.HTTPStatus.MISDIRECTED_REQUEST,
                            explain="this server answers only to 127.0.0.1, localhost or [::1] with its port")
            return None
        path, folder = self.route_path(urllib.parse.urlsplit(self.path).path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")  # a folder is never listed
        real = os.path.realpath(path)
        if not lies_inside(real, folder) or not os.path.isfile(real):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            stream = open(real, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        status = os.fstat(stream.fileno())
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-type", self.guess_type(path))
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        self.end_headers()
        return stream

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    port = int(sys.argv[1])
    page_dir, files_dir = os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    handler = functools.partial(Handler, page_dir=page_dir, files_dir=files_dir)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit("velvis: serve-web: cannot listen on 127.0.0.1:%d: %s" % (port, error.strerror))
    address = "http://127.0.0.1:%d/" % server.server_address[1]
    print("Serving the page at %s with %s under %sfiles/" % (address, files_dir, address), flush=True)
    example = next((n for n in sorted(os.listdir(files_dir)) if n.endswith(".circ")), None)
    if example:
        print("Open %s?file=files/%s" % (address, urllib.parse.quote(example)), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
