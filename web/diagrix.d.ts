// Types of diagrix.mjs.

/** What one conversion is asked for besides the description. */
export interface ConvertOptions {
  /** The output format; 'picture' when left out. */
  format?: 'picture' | 'tikz' | 'svg';
  /** Length of one picture unit, as --unit takes it: '8mm', '0.5in', '22.76pt'. */
  unit?: string | null;
  /** Grow every node whose text does not fit (--fit). */
  fit?: boolean;
  /** The document's font size in points (--font-size); 10 when left out. */
  fontSize?: 10 | 11 | 12;
  /** The SVG chart's title (--title); the picture and TikZ ignore it. */
  title?: string | null;
}

/** What one conversion gave. */
export interface ConvertResult {
  /** The chart as text; empty when status is 1. */
  output: string;
  /** Every message, one per line, as the command line writes them to standard error. */
  messages: string;
  /** The command line's exit status: 0 converted, 1 a failure, 2 the description has errors. */
  status: 0 | 1 | 2;
  /** The chart's bytes exactly as diagrix wrote them. */
  outputBytes: Uint8Array;
}

/** Converts a description (text, or its UTF-8 bytes). */
export function convert(text: string | Uint8Array, options?: ConvertOptions): Promise<ConvertResult>;

/** The library's version, such as "0.99". */
export function version(): Promise<string>;
