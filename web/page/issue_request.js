// An issue served beside the page: ?issue=URL names it, and it is fetched at once, while the
// program loads (this module imports nothing, and index.html runs it as soon as it arrives).
// Only an address of the page's own origin is fetched; any other is refused before any request,
// so that no other server learns the reader's address and nothing is loaded from elsewhere.

// The URL of an issue served beside the page (a path, or an absolute address on the page's own
// origin); throws an Error saying why for any other.
export function servedIssueUrl(given) {
  let url = null;
  try {
    url = new URL(given, location.href);
  } catch {
    throw new Error(`vortlen: ?issue=${given} is not an address`);
  }
  const http = url.protocol === 'http:' || url.protocol === 'https:';
  if (!http || url.origin !== location.origin) {
    const where = http ? url.origin : url.protocol;
    throw new Error(`vortlen: ?issue= names ${where}, not this page's own site ` +
        `(${location.origin}): only an issue served beside the page is opened`);
  }
  return url;
}

// The response for the issue at `given`, or a refusal (a rejected promise) before any request.
export async function fetchServedIssue(given) { return fetch(servedIssueUrl(given)); }

const given = new URLSearchParams(location.search).get('issue');
// { given, response } for the issue the address names, or null.
export const addressedIssue = given === null ? null : { given, response: fetchServedIssue(given) };
// Whoever opens it awaits the response; a refusal is theirs to show, not an unhandled error.
addressedIssue?.response.catch(() => {});
