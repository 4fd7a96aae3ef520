"""The server of scripts/serve-web: static files, on 127.0.0.1 only.

The page's files at /, the served folder under /files/, nothing cached, so
that a circuit saved in the meantime is what the page reads again.
"""
import functools
import http.server
import os
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, page_dir, files_dir, **kwargs):
        self.files_dir = files_dir
        super().__init__(*args, directory=page_dir, **kwargs)

    def translate_path(self, path):
        # The base class drops "..", so a path stays inside its folder.
        route = urllib.parse.urlsplit(path).path
        if route == "/files" or route.startswith("/files/"):
            inner = super().translate_path(route[len("/files"):] or "/")
            return os.path.join(self.files_dir, os.path.relpath(inner, self.directory))
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    port, page_dir, files_dir = int(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    handler = functools.partial(Handler, page_dir=os.path.abspath(page_dir), files_dir=files_dir)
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
