/** A result page's title as the page's heading, in the result's own type. */
export default function ResultTitle({ children }: { children: string }) {
  return <h1 style={{ font: 'inherit', color: 'inherit', margin: 0 }}>{children}</h1>;
}
