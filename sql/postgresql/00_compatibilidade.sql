-- Oracle forms the station's statements are written in, so one text serves both servers.
CREATE EXTENSION IF NOT EXISTS dblink;

CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
GRANT SELECT ON public.dual TO PUBLIC;

CREATE OR REPLACE FUNCTION public.nvl(anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)';

CREATE OR REPLACE FUNCTION public.trunc(timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE AS 'SELECT date_trunc(''day'', $1)';
CREATE OR REPLACE FUNCTION public.trunc(timestamptz) RETURNS timestamp
  LANGUAGE sql STABLE AS 'SELECT date_trunc(''day'', $1::timestamp)';

-- WM_CONCAT: the values of a group joined by commas.
CREATE OR REPLACE FUNCTION public.wm_concat_acumula(text, anyelement) RETURNS text
  LANGUAGE sql IMMUTABLE AS
  'SELECT CASE WHEN $2 IS NULL THEN $1 WHEN $1 IS NULL THEN $2::text ELSE $1 || '','' || $2::text END';
DROP AGGREGATE IF EXISTS public.wm_concat(anyelement);
CREATE AGGREGATE public.wm_concat(anyelement) (SFUNC = public.wm_concat_acumula, STYPE = text);
