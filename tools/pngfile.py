"""The PNG writer the content generators share: 8-bit RGB or RGBA rows, no imaging library."""
import struct
import zlib


def png_bytes(rows, width, height, alpha=True):
    """`rows` are top first, each a sequence of width x 4 (RGBA) or width x 3 (RGB) byte values."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
