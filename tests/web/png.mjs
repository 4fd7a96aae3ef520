// Reads a PNG into RGBA pixels: the snapshots velvis writes (indexed) and the
// page's downloads (RGB or RGBA), 8 bits or fewer a sample, not interlaced.
import { inflateSync } from 'node:zlib';

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function chunksOf(data) {
  const chunks = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    chunks.push({ type: data.toString('latin1', at + 4, at + 8), body: data.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of every row in place; returns the rows without their filter bytes.
function unfilter(raw, rowBytes, height, step) {
  const rows = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    const source = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const row = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
    const above = y > 0 ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : Buffer.alloc(rowBytes);
    for (let x = 0; x < rowBytes; ++x) {
      const left = x >= step ? row[x - step] : 0;
      const corner = x >= step ? above[x - step] : 0;
      const predicted = [0, left, above[x], (left + above[x]) >> 1, paeth(left, above[x], corner)][filter];
      row[x] = (source[x] + predicted) & 0xff;
    }
  }
  return rows;
}

export function decodePng(data) {
  const chunks = chunksOf(data);
  const header = chunks.find((chunk) => chunk.type === 'IHDR').body;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  const depth = header[8], colourType = header[9];
  if (depth > 8 || header[12] !== 0) throw new Error('only PNGs of 8 bits or fewer a sample, not interlaced');
  const palette = chunks.find((chunk) => chunk.type === 'PLTE')?.body;
  const bitsPerPixel = depth * CHANNELS[colourType];
  const rowBytes = Math.ceil((width * bitsPerPixel) / 8);
  const raw = inflateSync(Buffer.concat(chunks.filter((chunk) => chunk.type === 'IDAT').map((chunk) => chunk.body)));
  const rows = unfilter(raw, rowBytes, height, Math.max(1, bitsPerPixel >> 3));
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const out = (y * width + x) * 4;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (rows[y * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgba, out, index * 3, index * 3 + 3);
        rgba[out + 3] = 255;
      } else {
        const at = y * rowBytes + x * CHANNELS[colourType];
        const grey = colourType === 0 || colourType === 4;
        rgba[out] = rows[at];
        rgba[out + 1] = rows[at + (grey ? 0 : 1)];
        rgba[out + 2] = rows[at + (grey ? 0 : 2)];
        rgba[out + 3] = colourType === 6 ? rows[at + 3] : colourType === 4 ? rows[at + 1] : 255;
      }
    }
  }
  return { width, height, rgba };
}
